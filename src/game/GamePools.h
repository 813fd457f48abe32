// The catalogue of the game scene's pools: tiles, boosters, overlays and effects, and how a cell picks one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board/Level.h"
#include "game/TileEntity.h"
#include "platform/engine/ObjectPool.h"

namespace Brixel::Game::Common {

class GamePools : public Engine::Component {
 public:
  using PoolRef = Engine::Handle<Core::ObjectPool>;
  // What a row of TileTemplates::Pools() pools: a tile, a booster or an overlay.
  using PooledKind = std::variant<BlockType, BoosterType, BlockerType>;

  // A fresh, active entity for a level cell entry; null for a null entry or one that is neither a block nor a
  // booster. RandomBlock draws one of level.availableColors with the world's game random source. Throws
  // std::out_of_range for a kind outside the tables and for RandomBlock without available colours.
  TileEntity* GetTileEntity(const Level& level, const LevelTile* tile);
  // The same for a block cell of the given kind, the board's refill among them.
  TileEntity* GetBlock(const Level& level, BlockType type);
  // An active overlay for Ice, IceX2 or Chain; null for every other value.
  Engine::GameObject* GetBlocker(BlockerType blockerType);
  // An active break effect for a block's kind; null for RandomBlock, Empty and anything that is not a Block.
  Engine::GameObject* GetParticles(const TileEntity* tileEntity);
  // The break effect of an overlay kind's row: ice for Ice and IceX2, the chain for anything chained.
  Engine::GameObject* GetParticles(BlockerType blockerType);
  // The pool of a booster kind (not an object from it); null for other values.
  Core::ObjectPool* GetBoosterPool(BoosterType boosterType);

  // The pool of a kind; an empty reference for a kind without one (RandomBlock, the layered overlays).
  PoolRef Pool(const PooledKind& kind) const;
  // The pool of an effect by its name ("WoodParticles"); empty for an unknown name.
  PoolRef EffectPool(std::string_view effectName) const;
  // The pool of the effect a booster kind shows when it goes off.
  PoolRef EffectPool(BoosterType boosterType) const;

 private:
  // Fills the pools from the catalogue.
  friend GamePools* BuildGamePools(Engine::World& world, Engine::GameObject* parent);

  // An active object of a pool; null, with an error naming the pool, when it is unset.
  Engine::GameObject* Take(Core::ObjectPool* pool, const std::string& name);
  Engine::GameObject* TakeRow(std::optional<size_t> row);
  // The entity of an object taken from a row; null, with an error, when the objects have none.
  TileEntity* TakeEntity(std::optional<size_t> row);
  Engine::GameObject* TakeEffect(std::optional<size_t> row);

  // Entry i serves row i of TileTemplates::Pools(), and of TileTemplates::Effects() for the effects.
  std::vector<PoolRef> _pools;
  std::vector<PoolRef> _effectPools;
};

}  // namespace Brixel::Game::Common
