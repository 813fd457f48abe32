// What each block kind and overlay is to the rules: one table row per kind, read by every classification.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/TileTypes.h"

namespace Brixel::Game::Common {

struct BlockKindInfo {
  BlockType type;
  // Block1 ... Block10: the colours groups, refills and colour bombs are made of.
  bool color;
  // Never falls, and nothing falls through its cell.
  bool gravityLocked;
  // Hit when a neighbouring group member or colour-bomb target is destroyed.
  bool destroyableByConnected;
  // Leaves the board only at the bottom of its column.
  bool collectable;
  // Stops a line bomb's line and the dynamite's outer ring.
  bool shockLocked;
  // A press on it starts a turn (colour blocks; boosters always are).
  bool tappable;
  // Hits it takes to break.
  int sustainability;
};

// Indexed by the BlockType value.
inline constexpr std::array<BlockKindInfo, 19> kBlockKinds{{
    {BlockType::Block1, true, false, false, false, false, true, 1},
    {BlockType::Block2, true, false, false, false, false, true, 1},
    {BlockType::Block3, true, false, false, false, false, true, 1},
    {BlockType::Block4, true, false, false, false, false, true, 1},
    {BlockType::Block5, true, false, false, false, false, true, 1},
    {BlockType::Block6, true, false, false, false, false, true, 1},
    {BlockType::Block7, true, false, false, false, false, true, 1},
    {BlockType::Block8, true, false, false, false, false, true, 1},
    {BlockType::Block9, true, false, false, false, false, true, 1},
    {BlockType::Block10, true, false, false, false, false, true, 1},
    {BlockType::RandomBlock, false, false, false, false, false, false, 1},
    {BlockType::Empty, false, false, false, false, false, false, 1},
    {BlockType::Lollipop, false, false, true, false, false, false, 1},
    {BlockType::Wood, false, true, true, false, false, false, 1},
    {BlockType::CrackedStone, false, true, true, false, true, false, 1},
    {BlockType::Stone, false, true, true, false, true, false, 2},
    {BlockType::Snow, false, false, true, false, false, false, 1},
    {BlockType::Collectable1, false, false, false, true, false, false, 1},
    {BlockType::Collectable2, false, false, false, true, false, false, 1},
}};

// A row out of place or left out fails the build.
static_assert([] {
  if (kBlockKinds.size() != kBlockTypeNames.size()) return false;
  for (size_t i = 0; i < kBlockKinds.size(); ++i)
    if (kBlockKinds[i].type != kBlockTypeNames[i].value) return false;
  return true;
}());

constexpr const BlockKindInfo& KindInfo(BlockType type) {
  return kBlockKinds[static_cast<std::size_t>(type)];
}

// One bit per kind for a column of the table, so that the board's inner loops test a kind with a shift.
constexpr uint32_t KindsWith(bool BlockKindInfo::*property) {
  uint32_t mask = 0;
  for (const auto& kind : kBlockKinds)
    if (kind.*property) mask |= 1u << static_cast<unsigned>(kind.type);
  return mask;
}
constexpr bool HasProperty(uint32_t kinds, BlockType type) {
  return (kinds >> static_cast<unsigned>(type)) & 1u;
}

inline constexpr uint32_t kColorKinds = KindsWith(&BlockKindInfo::color);
inline constexpr uint32_t kGravityLockedKinds = KindsWith(&BlockKindInfo::gravityLocked);
inline constexpr uint32_t kDestroyableByConnectedKinds = KindsWith(&BlockKindInfo::destroyableByConnected);
inline constexpr uint32_t kCollectableKinds = KindsWith(&BlockKindInfo::collectable);
inline constexpr uint32_t kShockLockedKinds = KindsWith(&BlockKindInfo::shockLocked);
inline constexpr uint32_t kTappableKinds = KindsWith(&BlockKindInfo::tappable);

constexpr bool IsColorType(BlockType type) {
  return HasProperty(kColorKinds, type);
}
constexpr bool IsGravityLockedType(BlockType type) {
  return HasProperty(kGravityLockedKinds, type);
}
constexpr bool IsDestroyableByConnectedType(BlockType type) {
  return HasProperty(kDestroyableByConnectedKinds, type);
}
constexpr bool IsCollectableType(BlockType type) {
  return HasProperty(kCollectableKinds, type);
}
constexpr bool IsShockLockedType(BlockType type) {
  return HasProperty(kShockLockedKinds, type);
}
constexpr bool IsTappableType(BlockType type) {
  return HasProperty(kTappableKinds, type);
}
constexpr bool IsCrackableType(BlockType type) {
  return KindInfo(type).sustainability > 1;
}

// Whether a cell's overlay set (as a level file writes it) holds a layer.
constexpr bool HasLayer(BlockerType set, BlockerType layer) {
  return (static_cast<int>(set) & static_cast<int>(layer)) != 0;
}

// A chain (alone or over ice) holds its tile: no tap goes through and nothing falls past it.
constexpr bool IsChainedBlocker(BlockerType type) {
  return type == BlockerType::Chain || type == BlockerType::IceWithChain ||
         type == BlockerType::IceX2WithChain;
}
// Breaking ice takes the block under it along; breaking a chain only frees it.
constexpr bool BreakingDestroysBlock(BlockerType type) {
  return type == BlockerType::Ice || type == BlockerType::IceX2;
}

// The colour block of a palette entry; a value outside the ten colours stands for Block1.
constexpr BlockType BlockOfColor(ColorBlockType color) {
  const int value = static_cast<int>(color);
  return value >= 0 && value <= static_cast<int>(BlockType::Block10) ? static_cast<BlockType>(value)
                                                                     : BlockType::Block1;
}

}  // namespace Brixel::Game::Common
