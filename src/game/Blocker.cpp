// What a blocker overlay lets through.
#include "game/Blocker.h"

#include "board/TileKinds.h"

namespace Brixel::Game::Common {

bool Blocker::Hittable() const {
  return !IsChainedBlocker(type);
}

bool Blocker::IsGravityLocked(BlockerType type) {
  return IsChainedBlocker(type);
}

}  // namespace Brixel::Game::Common
