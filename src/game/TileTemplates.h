// The scene data of every pooled board object (tiles, boosters, overlays, effects) and of their pools.
#pragma once

#include <string>
#include <vector>

#include "board/TileTypes.h"
#include "game/GamePools.h"
#include "platform/engine/World.h"
#include "platform/render/Sorting.h"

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

// Template paths: "Game/Tiles/Block1" (none for RandomBlock: it becomes a colour when taken),
// "Game/Boosters/ColorBomb", "Game/Overlays/Ice" (Ice, IceX2 and Chain only), "Game/Effects/Block1Particles".
std::string TilePath(BlockType type);
std::string BoosterPath(BoosterType type);
std::string OverlayPath(BlockerType type);
std::string EffectPath(const std::string& effectName);

// The effect no kind owns: the flash of a booster appearing on the board.
inline constexpr const char* kBoosterSpawnEffect = "BoosterSpawnParticles";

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
