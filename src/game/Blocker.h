// Blocker overlays (ice, double ice, chain) that lie over a cell's tile.
#pragma once

#include "game/TileEntity.h"

namespace Brixel::Game::Common {

class Blocker : public TileEntity {
 public:
  BlockerType type = BlockerType::None;

  // Whether a tap may go through to the cell: chains hold the tile, ice does not.
  bool Hittable() const;

  using TileEntity::IsGravityLocked;
  // A chained cell neither falls nor lets anything fall through it; ice does not lock gravity.
  static bool IsGravityLocked(BlockerType type);
};

}  // namespace Brixel::Game::Common
