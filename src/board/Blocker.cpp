// What a blocker overlay lets through, and its break sound.
#include "board/Blocker.h"

namespace Brixel::Game::Common {

namespace {
bool IsChained(BlockerType type) {
  return type == BlockerType::Chain || type == BlockerType::IceWithChain ||
         type == BlockerType::IceX2WithChain;
}
}  // namespace

bool Blocker::Hittable() const {
  return !IsChained(type);
}

bool Blocker::IsGravityLocked(BlockerType type) {
  return IsChained(type);
}

Core::SoundId Blocker::GetBreakSound(BlockerType type) {
  if (type == BlockerType::Ice || type == BlockerType::IceX2) return Core::SoundId::IceBreak;
  if (IsChained(type)) return Core::SoundId::ChainBreak;
  return Core::SoundId::CubePress;
}

}  // namespace Brixel::Game::Common
