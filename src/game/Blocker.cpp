// What a blocker overlay lets through, and its break sound.
#include "game/Blocker.h"

#include "board/TileKinds.h"

namespace Brixel::Game::Common {

bool Blocker::Hittable() const {
  return !IsChainedBlocker(type);
}

bool Blocker::IsGravityLocked(BlockerType type) {
  return IsChainedBlocker(type);
}

Core::SoundId Blocker::GetBreakSound(BlockerType type) {
  if (type == BlockerType::Ice || type == BlockerType::IceX2) return Core::SoundId::IceBreak;
  if (IsChainedBlocker(type)) return Core::SoundId::ChainBreak;
  return Core::SoundId::CubePress;
}

}  // namespace Brixel::Game::Common
