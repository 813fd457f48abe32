// Which pool serves each cell entry, overlay and effect, and the random colour of RandomBlock cells.
#include "game/GamePools.h"

#include <array>
#include <stdexcept>
#include <string>

#include "game/Blocks.h"
#include "game/TileTemplates.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Game::Common {

using Engine::GameObject;
using Engine::Log;
namespace TT = TileTemplates;

namespace {

std::string LevelName(const Level& level) {
  return "Levels/" + std::to_string(level.id);
}

// A dense number for every kind a row can have: the variant's alternative, then the enumeration value.
constexpr size_t kKindSlots = 3 * 32;
std::optional<size_t> SlotOf(const GamePools::PooledKind& kind) {
  const auto value = std::visit([](auto v) { return static_cast<long long>(v); }, kind);
  if (value < 0 || value >= 32) return std::nullopt;  // not a declared kind
  return kind.index() * 32 + static_cast<size_t>(value);
}

std::optional<size_t> EffectRowOf(std::string_view name) {
  const auto& effects = TT::Effects();
  for (size_t i = 0; i < effects.size(); ++i)
    if (effects[i].name == name) return i;
  return std::nullopt;
}

// The catalogue's row and effect row of each kind, found once: the board asks for them at every hit.
struct KindIndex {
  std::array<std::optional<size_t>, kKindSlots> row{};
  std::array<std::optional<size_t>, kKindSlots> effect{};
};

const KindIndex& Index() {
  static const KindIndex index = [] {
    KindIndex built;
    const auto& rows = TT::Pools();
    for (size_t i = 0; i < rows.size(); ++i) built.row[*SlotOf(rows[i].kind)] = i;
    // Every kind with an effect, pooled or not (a layered overlay breaks as its chain).
    auto addEffects = [&built](const auto& looks) {
      for (const auto& look : looks)
        if (look.effect) built.effect[*SlotOf(look.kind)] = EffectRowOf(look.effect);
    };
    addEffects(TT::Looks<BlockType>());
    addEffects(TT::Looks<BoosterType>());
    addEffects(TT::Looks<BlockerType>());
    return built;
  }();
  return index;
}

std::optional<size_t> RowOf(const GamePools::PooledKind& kind) {
  const auto slot = SlotOf(kind);
  return slot ? Index().row[*slot] : std::nullopt;
}

// The effect row of a kind's effect; none for a kind without a row or without an effect.
std::optional<size_t> EffectRowOfKind(const GamePools::PooledKind& kind) {
  const auto slot = SlotOf(kind);
  return slot ? Index().effect[*slot] : std::nullopt;
}

// Out-of-range rows read as unset: a GamePools made by hand has no pools at all.
GamePools::PoolRef At(const std::vector<GamePools::PoolRef>& pools, std::optional<size_t> row) {
  return row && *row < pools.size() ? pools[*row] : GamePools::PoolRef{};
}

// The live pool of a row, without copying its reference (a copy costs two atomic count changes per take).
Core::ObjectPool* LiveAt(const std::vector<GamePools::PoolRef>& pools, std::optional<size_t> row) {
  return row && *row < pools.size() ? pools[*row].Get() : nullptr;
}

}  // namespace

GamePools::PoolRef GamePools::Pool(const PooledKind& kind) const {
  return At(_pools, RowOf(kind));
}

GamePools::PoolRef GamePools::EffectPool(std::string_view effectName) const {
  return At(_effectPools, EffectRowOf(effectName));
}

GamePools::PoolRef GamePools::EffectPool(BoosterType boosterType) const {
  return At(_effectPools, EffectRowOfKind(boosterType));
}

GameObject* GamePools::Take(Core::ObjectPool* pool, const std::string& name) {
  if (pool) return pool->GetObject();
  Log::Error("GamePools on \"" + gameObject->name + "\": " + name + " is not set");
  return nullptr;
}

GameObject* GamePools::TakeRow(std::optional<size_t> row) {
  if (!row) return nullptr;
  return Take(LiveAt(_pools, row), TT::Pools()[*row].name);
}

GameObject* GamePools::TakeEffect(std::optional<size_t> row) {
  if (!row) return nullptr;
  // The pool's name is only needed to report a missing pool; effects are taken at every hit.
  if (auto* pool = LiveAt(_effectPools, row)) return pool->GetObject();
  return Take(nullptr, TT::EffectPoolName(TT::Effects()[*row].name));
}

TileEntity* GamePools::GetTileEntity(const Level& level, const LevelTile* tile) {
  if (auto* blockTile = dynamic_cast<const BlockTile*>(tile)) return GetBlock(level, blockTile->type);
  if (auto* boosterTile = dynamic_cast<const BoosterTile*>(tile)) {
    const auto row = RowOf(boosterTile->type);
    if (!row)
      throw std::out_of_range(LevelName(level) + ": a booster cell has the unknown kind " +
                              std::to_string(static_cast<int>(boosterTile->type)));
    return TakeEntity(row);
  }
  return nullptr;
}

TileEntity* GamePools::GetBlock(const Level& level, BlockType type) {
  if (type == BlockType::RandomBlock) {
    const auto& colors = level.availableColors;
    if (colors.empty())
      throw std::out_of_range(LevelName(level) +
                              ": a RandomBlock cell needs availableColors, and the list is empty");
    int r = gameObject->GetWorld().GameRandom().Range(0, static_cast<int>(colors.size()));
    int c = static_cast<int>(colors[static_cast<size_t>(r)]);
    // Colour i is the block kind of value i.
    if (c < 0 || c >= static_cast<int>(kColorBlockTypeNames.size()))
      throw std::out_of_range(LevelName(level) + ": availableColors[" + std::to_string(r) + "] is " +
                              std::to_string(c) + ", which has no block pool");
    type = static_cast<BlockType>(c);
  }
  const auto row = RowOf(type);
  if (!row)
    throw std::out_of_range(LevelName(level) + ": a block cell has the unknown kind " +
                            std::to_string(static_cast<int>(type)));
  return TakeEntity(row);
}

TileEntity* GamePools::TakeEntity(std::optional<size_t> row) {
  GameObject* object = TakeRow(row);
  if (!object) return nullptr;
  auto* entity = object->GetComponent<TileEntity>();
  if (!entity) {
    Log::Error("GamePools on \"" + gameObject->name + "\": the objects of " + TT::Pools()[*row].name +
               " (\"" + object->name + "\") have no TileEntity");
    LiveAt(_pools, row)->ReturnObject(object);
    return nullptr;
  }
  // A stone that cracked on an earlier board comes back whole.
  if (auto* crackable = dynamic_cast<CrackableBlock*>(entity)) crackable->SetDamage(0);
  return entity;
}

GameObject* GamePools::GetBlocker(BlockerType blockerType) {
  return TakeRow(RowOf(blockerType));
}

GameObject* GamePools::GetParticles(const TileEntity* tileEntity) {
  const auto* block = dynamic_cast<const Block*>(tileEntity);
  if (!block) return nullptr;
  return TakeEffect(EffectRowOfKind(block->type));
}

GameObject* GamePools::GetParticles(BlockerType blockerType) {
  return TakeEffect(EffectRowOfKind(blockerType));
}

Core::ObjectPool* GamePools::GetBoosterPool(BoosterType boosterType) {
  return Pool(boosterType).Get();
}

}  // namespace Brixel::Game::Common
