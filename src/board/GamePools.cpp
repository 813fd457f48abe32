// Which pool serves each cell entry, overlay and effect, and the random colour of RandomBlock cells.
#include "board/GamePools.h"

#include <stdexcept>
#include <string>

#include "board/Blocks.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Game::Common {

using Engine::GameObject;
using Engine::Log;

namespace {

// The same name under which GameScene loads the level, so an exception points at the resource to
// correct.
std::string LevelName(const Level& level) {
  return "Levels/" + std::to_string(level.id);
}

}  // namespace

// The order matters, since GetTileEntity uses a colour's number as the index into this list. Unset
// pools stay in it as empty handles, which keeps later colours in place. The handles are copied,
// so a field assigned afterwards does not reach RandomBlock cells.
void GamePools::Awake() {
  _blockPools = {block1Pool, block2Pool, block3Pool, block4Pool, block5Pool,
                 block6Pool, block7Pool, block8Pool, block9Pool, block10Pool};
}

// The common exit of the lookups that hand out objects. An unset pool is logged and answered with
// null instead of an exception, so callers must accept null for a valid kind as well.
GameObject* GamePools::Take(const PoolRef& pool, const char* field) {
  if (auto* p = pool.Get()) return p->GetObject();
  Log::Error("GamePools on \"" + gameObject->name + "\": " + field + " is not set");
  return nullptr;
}

// Works in two steps: the cell's kind selects a pool and the field name used in errors, then one
// shared tail takes the object and checks it. Unknown kinds throw before anything is taken from a
// pool. Besides null entries, an unset pool or an object without a TileEntity also gives null.
TileEntity* GamePools::GetTileEntity(const Level& level, const LevelTile* tile) {
  const PoolRef* pool = nullptr;
  const char* field = "";
  // Keeps the address of the handle, not a copy; the handles passed in are members of this object
  // and outlive the call.
  auto use = [&](const PoolRef& p, const char* name) {
    pool = &p;
    field = name;
  };

  // A null tile fails both casts and ends in the final else, so it needs no check of its own.
  if (auto* blockTile = dynamic_cast<const BlockTile*>(tile)) {
    switch (blockTile->type) {
      case BlockType::Block1:
        use(block1Pool, "block1Pool");
        break;
      case BlockType::Block2:
        use(block2Pool, "block2Pool");
        break;
      case BlockType::Block3:
        use(block3Pool, "block3Pool");
        break;
      case BlockType::Block4:
        use(block4Pool, "block4Pool");
        break;
      case BlockType::Block5:
        use(block5Pool, "block5Pool");
        break;
      case BlockType::Block6:
        use(block6Pool, "block6Pool");
        break;
      case BlockType::Block7:
        use(block7Pool, "block7Pool");
        break;
      case BlockType::Block8:
        use(block8Pool, "block8Pool");
        break;
      case BlockType::Block9:
        use(block9Pool, "block9Pool");
        break;
      case BlockType::Block10:
        use(block10Pool, "block10Pool");
        break;
      case BlockType::RandomBlock: {
        const auto& colors = level.availableColors;
        // Must come before the draw, because there is no valid index into an empty list.
        if (colors.empty())
          throw std::out_of_range(LevelName(level) +
                                  ": a RandomBlock cell needs availableColors, and the list is empty");
        // The upper bound is exclusive: with three colours r is 0, 1 or 2. The generator is the
        // one CreateNewBlock uses, so adding or removing a draw here changes the later random
        // results of the game.
        int r = gameObject->GetWorld().GameRandom().Range(0, static_cast<int>(colors.size()));
        int c = static_cast<int>(colors[static_cast<size_t>(r)]);
        // The colour is a number from the level data, so it is checked before it becomes an index.
        // With the ten pools from Awake, 0 to 9 pass and 10 throws. Before Awake the list is empty
        // and any colour throws.
        if (c < 0 || c >= static_cast<int>(_blockPools.size()))
          throw std::out_of_range(LevelName(level) + ": availableColors[" + std::to_string(r) + "] is " +
                                  std::to_string(c) + ", which has no block pool");
        use(_blockPools[static_cast<size_t>(c)], "a colour block pool");
        break;
      }
      case BlockType::Empty:
        use(emptyTilePool, "emptyTilePool");
        break;
      case BlockType::Lollipop:
        use(lollipopPool, "lollipopPool");
        break;
      case BlockType::Wood:
        use(woodPool, "woodPool");
        break;
      case BlockType::CrackedStone:
        use(crackedStonePool, "crackedStonePool");
        break;
      case BlockType::Stone:
        use(stonePool, "stonePool");
        break;
      case BlockType::Snow:
        use(snowPool, "snowPool");
        break;
      case BlockType::Collectable1:
        use(collectable1Pool, "collectable1Pool");
        break;
      case BlockType::Collectable2:
        use(collectable2Pool, "collectable2Pool");
        break;
      default:
        throw std::out_of_range(LevelName(level) + ": a block cell has the unknown kind " +
                                std::to_string(static_cast<int>(blockTile->type)));
    }
  } else if (auto* boosterTile = dynamic_cast<const BoosterTile*>(tile)) {
    switch (boosterTile->type) {
      case BoosterType::HorizontalBomb:
        use(horizontalBombPool, "horizontalBombPool");
        break;
      case BoosterType::VerticalBomb:
        use(verticalBombPool, "verticalBombPool");
        break;
      case BoosterType::Dynamite:
        use(dynamitePool, "dynamitePool");
        break;
      case BoosterType::ColorBomb:
        use(colorBombPool, "colorBombPool");
        break;
      default:
        throw std::out_of_range(LevelName(level) + ": a booster cell has the unknown kind " +
                                std::to_string(static_cast<int>(boosterTile->type)));
    }
  } else {
    return nullptr;
  }

  // Each branch that gets this far has called use, so pool is not null here.
  GameObject* object = Take(*pool, field);
  if (!object) return nullptr;
  auto* entity = object->GetComponent<TileEntity>();
  if (!entity) {
    Log::Error("GamePools on \"" + gameObject->name + "\": the objects of " + field + " (\"" + object->name +
               "\") have no TileEntity");
    // Hands the object back, so a wrongly set up pool does not lose one object per call. Get needs
    // no check, since Take has just received an object through the same handle.
    pool->Get()->ReturnObject(object);
    return nullptr;
  }
  // A stone that cracked on an earlier board comes back whole.
  if (auto* crackable = dynamic_cast<CrackableBlock*>(entity)) crackable->SetDamage(0);
  return entity;
}

// Serves single layers. A combined value such as IceWithChain gives null, which is why DrawLevel
// splits a cell's bits and asks once per layer.
GameObject* GamePools::GetBlocker(BlockerType blockerType) {
  switch (blockerType) {
    case BlockerType::Ice:
      return Take(icePool, "icePool");
    case BlockerType::IceX2:
      return Take(ice2Pool, "ice2Pool");
    case BlockerType::Chain:
      return Take(chainPool, "chainPool");
    default:
      return nullptr;
  }
}

// Boosters are not Block objects, so they fail the cast and give null; their effects are not
// chosen here. Null input takes the same way out. The object comes from its pool active but
// neither placed nor played, which PlayParticles does.
GameObject* GamePools::GetParticles(const TileEntity* tileEntity) {
  auto* block = dynamic_cast<const Block*>(tileEntity);
  if (!block) return nullptr;
  switch (block->type) {
    case BlockType::Block1:
      return Take(block1ParticlesPool, "block1ParticlesPool");
    case BlockType::Block2:
      return Take(block2ParticlesPool, "block2ParticlesPool");
    case BlockType::Block3:
      return Take(block3ParticlesPool, "block3ParticlesPool");
    case BlockType::Block4:
      return Take(block4ParticlesPool, "block4ParticlesPool");
    case BlockType::Block5:
      return Take(block5ParticlesPool, "block5ParticlesPool");
    case BlockType::Block6:
      return Take(block6ParticlesPool, "block6ParticlesPool");
    case BlockType::Block7:
      return Take(block7ParticlesPool, "block7ParticlesPool");
    case BlockType::Block8:
      return Take(block8ParticlesPool, "block8ParticlesPool");
    case BlockType::Block9:
      return Take(block9ParticlesPool, "block9ParticlesPool");
    case BlockType::Block10:
      return Take(block10ParticlesPool, "block10ParticlesPool");
    case BlockType::Lollipop:
      return Take(lollipopParticlesPool, "lollipopParticlesPool");
    case BlockType::Wood:
      return Take(woodParticlesPool, "woodParticlesPool");
    // Both stone kinds share one effect, as do both collectables further down, so an effect cannot
    // be traced back to the exact kind.
    case BlockType::CrackedStone:
    case BlockType::Stone:
      return Take(stoneParticlesPool, "stoneParticlesPool");
    case BlockType::Snow:
      return Take(snowParticlesPool, "snowParticlesPool");
    case BlockType::Collectable1:
    case BlockType::Collectable2:
      return Take(collectableParticlesPool, "collectableParticlesPool");
    default:
      return nullptr;
  }
}

// Unlike GetBlocker this accepts combined values, and the chain takes precedence: IceX2WithChain
// gives the chain effect and no ice effect.
GameObject* GamePools::GetParticles(BlockerType blockerType) {
  switch (blockerType) {
    case BlockerType::Ice:
    case BlockerType::IceX2:
      return Take(iceParticlesPool, "iceParticlesPool");
    case BlockerType::Chain:
    case BlockerType::IceWithChain:
    case BlockerType::IceX2WithChain:
      return Take(chainParticlesPool, "chainParticlesPool");
    default:
      return nullptr;
  }
}

// Reads the handles directly instead of going through Take, so an unset pool gives null without a
// log entry. The caller takes the object itself, and an unknown kind gives null here where
// GetTileEntity throws.
Core::ObjectPool* GamePools::GetBoosterPool(BoosterType boosterType) {
  switch (boosterType) {
    case BoosterType::HorizontalBomb:
      return horizontalBombPool.Get();
    case BoosterType::VerticalBomb:
      return verticalBombPool.Get();
    case BoosterType::Dynamite:
      return dynamitePool.Get();
    case BoosterType::ColorBomb:
      return colorBombPool.Get();
    default:
      return nullptr;
  }
}

}  // namespace Brixel::Game::Common
