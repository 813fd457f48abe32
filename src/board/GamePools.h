// The catalogue of the game scene's pools: tiles, boosters, overlays and effects, and how a cell picks one.
#pragma once

#include <vector>

#include "board/Level.h"
#include "board/ObjectPool.h"
#include "board/TileEntity.h"

namespace Brixel::Game::Common {

class GamePools : public Engine::Component {
 public:
  using PoolRef = Engine::Handle<Core::ObjectPool>;

  PoolRef block1Pool, block2Pool, block3Pool, block4Pool, block5Pool;
  PoolRef block6Pool, block7Pool, block8Pool, block9Pool, block10Pool;
  PoolRef emptyTilePool;
  PoolRef lollipopPool, woodPool, crackedStonePool, stonePool, snowPool;
  PoolRef collectable1Pool, collectable2Pool;
  PoolRef horizontalBombPool, verticalBombPool, dynamitePool, colorBombPool;
  PoolRef icePool, ice2Pool, chainPool;
  PoolRef block1ParticlesPool, block2ParticlesPool, block3ParticlesPool, block4ParticlesPool;
  PoolRef block5ParticlesPool, block6ParticlesPool, block7ParticlesPool, block8ParticlesPool;
  PoolRef block9ParticlesPool, block10ParticlesPool;
  PoolRef lollipopParticlesPool, woodParticlesPool, stoneParticlesPool, snowParticlesPool;
  PoolRef collectableParticlesPool;
  PoolRef boosterSpawnParticlesPool;
  PoolRef horizontalBombParticlesPool, verticalBombParticlesPool, dynamiteParticlesPool,
      colorBombParticlesPool;
  PoolRef iceParticlesPool, chainParticlesPool;

  // Gathers block1Pool ... block10Pool into _blockPools, so the fields must be set before the object wakes.
  void Awake() override;

  // A fresh, active entity for a level cell entry; null for a null entry or one that is neither a block nor a
  // booster. RandomBlock draws one of level.availableColors with the world's game random source. Throws
  // std::out_of_range for a kind outside the tables and for RandomBlock without available colours.
  TileEntity* GetTileEntity(const Level& level, const LevelTile* tile);
  // An active overlay for Ice, IceX2 or Chain; null for every other value.
  Engine::GameObject* GetBlocker(BlockerType blockerType);
  // An active break effect for a block's kind; null for RandomBlock, Empty and anything that is not a Block.
  Engine::GameObject* GetParticles(const TileEntity* tileEntity);
  // The ice effect for Ice and IceX2, the chain effect for anything chained, null otherwise.
  Engine::GameObject* GetParticles(BlockerType blockerType);
  // The pool of a booster kind (not an object from it); null for other values.
  Core::ObjectPool* GetBoosterPool(BoosterType boosterType);

  // Entry i is the pool of the colour whose ColorBlockType value is i.
  const std::vector<PoolRef>& BlockPools() const { return _blockPools; }

 private:
  // An active object of the pool; null, with an error naming the pool field, when the field is unset.
  Engine::GameObject* Take(const PoolRef& pool, const char* field);

  std::vector<PoolRef> _blockPools;
};

}  // namespace Brixel::Game::Common
