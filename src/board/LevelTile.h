// The cell entries of a level file: the overlay of a cell and the block or booster it starts with.
#pragma once

#include <memory>

#include "board/TileTypes.h"

namespace Brixel::Game::Common {

// Base of a cell entry; a file always names one of the concrete kinds.
class LevelTile {
 public:
  BlockerType blockerType = BlockerType::None;

  virtual ~LevelTile() = default;
  virtual std::unique_ptr<LevelTile> Clone() const = 0;

 protected:
  LevelTile() = default;
  explicit LevelTile(BlockerType blocker) : blockerType(blocker) {}
  LevelTile(const LevelTile&) = default;
  LevelTile& operator=(const LevelTile&) = default;
};

class BlockTile : public LevelTile {
 public:
  BlockType type = BlockType::Block1;

  BlockTile() = default;
  explicit BlockTile(BlockType blockType, BlockerType blocker = BlockerType::None)
      : LevelTile(blocker), type(blockType) {}
  std::unique_ptr<LevelTile> Clone() const override { return std::make_unique<BlockTile>(*this); }
};

class BoosterTile : public LevelTile {
 public:
  BoosterType type = BoosterType::HorizontalBomb;

  BoosterTile() = default;
  explicit BoosterTile(BoosterType boosterType, BlockerType blocker = BlockerType::None)
      : LevelTile(blocker), type(boosterType) {}
  std::unique_ptr<LevelTile> Clone() const override { return std::make_unique<BoosterTile>(*this); }
};

}  // namespace Brixel::Game::Common
