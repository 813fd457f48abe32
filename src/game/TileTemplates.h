// The scene data of every pooled board object (tiles, boosters, overlays, effects) and of their pools.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/TileTypes.h"
#include "game/GamePools.h"
#include "platform/engine/World.h"
#include "platform/render/Sorting.h"
#include "screens/SoundId.h"

namespace Brixel::Game::Common {

namespace TileTemplates {

// The tag of the objects a press on the board may act on (colour blocks and boosters).
inline constexpr const char* kTappableTag = "Block";
// World units per board cell; every tile, overlay and collider is this size.
inline constexpr float kCellSize = 1.0f;

// Tiles above the board's backdrop, overlays above tiles, effects above both.
inline constexpr int kTileSortingLayer = Engine::SortingLayers::kTiles;
inline constexpr int kOverlaySortingLayer = Engine::SortingLayers::kTiles + 50;
inline constexpr int kEffectSortingLayer = Engine::SortingLayers::kEffects;

// Animator states of every tile and booster; each has a trigger of the same name.
inline constexpr const char* kFallingState = "Falling";
inline constexpr const char* kSuggestedMatchState = "SuggestedMatch";
inline constexpr const char* kResetState = "Reset";
inline constexpr const char* kNoMatchesState = "NoMatches";
inline constexpr const char* kGoalAchievedState = "GoalAchieved";
// Played through onExplode by a block that cracks and stays, and through onSpawn by a booster.
inline constexpr const char* kCrackedState = "Cracked";
inline constexpr const char* kSpawnedState = "Spawned";

// Seconds an effect plays before it goes back to its pool.
inline constexpr float kEffectTime = 1.0f;

// Template paths: "Game/Tiles/Block1", "Game/Boosters/ColorBomb", "Game/Overlays/Ice" (empty for a kind
// without a pool), "Game/Effects/Block1Particles".
std::string TilePath(BlockType type);
std::string BoosterPath(BoosterType type);
std::string OverlayPath(BlockerType type);
std::string EffectPath(const std::string& effectName);

// The effect no kind owns: the flash of a booster appearing on the board.
inline constexpr const char* kBoosterSpawnEffect = "BoosterSpawnParticles";

// "Sprites/Game/Wood" for a row's sprite.
std::string SpritePath(const char* sprite);

// How one kind of board object is shown: a row of the kind tables below, which the pools, the templates,
// the break effects and sounds and the pictures of the kind all read.
template <typename Kind>
struct KindLook {
  Kind kind;
  // The name of the kind's pool object; null for a kind never shown as an object of its own (RandomBlock
  // becomes a colour, None is no overlay, a layered overlay shows as its layers).
  const char* pool;
  // Makes one object of the kind: the pool's template. Null exactly when pool is.
  Engine::GameObject* (*make)(Engine::World&, Kind);
  // The effect shown when it breaks (a booster: when it goes off); null for none.
  const char* effect;
  // The sound played when it breaks (a booster: when it goes off).
  Core::SoundId sound;
  // Its picture under Sprites/Game/, on the board, in goals and on booster buttons.
  const char* sprite;
  int poolSize;
};
using BlockLook = KindLook<BlockType>;
using BoosterLook = KindLook<BoosterType>;
using OverlayLook = KindLook<BlockerType>;

// Every row of a kind table: one per declared value, in declaration order.
template <typename Kind>
std::span<const KindLook<Kind>> Looks();
template <>
std::span<const BlockLook> Looks<BlockType>();
template <>
std::span<const BoosterLook> Looks<BoosterType>();
template <>
std::span<const OverlayLook> Looks<BlockerType>();

// The row of a kind; throws std::out_of_range for a value the enumeration does not declare.
template <typename Kind>
const KindLook<Kind>& LookOf(Kind kind) {
  for (const auto& look : Looks<Kind>())
    if (look.kind == kind) return look;
  throw std::out_of_range(std::string(EnumInfo<Kind>::kTypeName) + " " +
                          std::to_string(static_cast<int>(kind)) + " has no presentation row");
}
// The sprite resource of a kind's row: "Sprites/Game/Dynamite".
template <typename Kind>
std::string SpriteOf(Kind kind) {
  return SpritePath(LookOf(kind).sprite);
}

// One pooled kind of board object: its kind, the name of its pool's object, what the pool instantiates, the
// effect shown when it breaks or goes off (empty for none) and how many the pool makes at the start.
struct PoolSpec {
  GamePools::PooledKind kind;
  std::string name;
  std::string templatePath;
  std::string effect;
  int initialSize;
};
// One effect pool; its object is named "<name>Pool" and it instantiates EffectPath(name).
struct EffectSpec {
  std::string name;
  int initialSize;
};
// Every pooled kind; GamePools keeps its pools in this order.
const std::vector<PoolSpec>& Pools();
// Every distinct effect of Pools(), in order of first use, then kBoosterSpawnEffect; GamePools keeps its
// effect pools in this order.
const std::vector<EffectSpec>& Effects();
// The name of an effect pool's object: "WoodParticlesPool" for "WoodParticles".
std::string EffectPoolName(const std::string& effectName);

}  // namespace TileTemplates

// Registers the template of every pooled board object with the world.
void RegisterTileTemplates(Engine::World& world);

// Builds the "GamePools" object under parent (a root object for null), with one child ObjectPool per entry of
// Pools() and of Effects(). The pools fill on their first frame. Registers the tile templates first when the
// world does not have them yet.
GamePools* BuildGamePools(Engine::World& world, Engine::GameObject* parent);

}  // namespace Brixel::Game::Common
