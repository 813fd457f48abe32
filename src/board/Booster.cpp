// Booster detonation: the area each kind destroys and the effects it shows.
#include "board/Booster.h"

namespace Brixel::Game::Common {

using Engine::GameObject;

std::vector<GameObject*> Booster::Resolve(Scenes::GameScene& /*scene*/, int /*idx*/) {
  return {};
}

// The board scene does not expose its cells yet; until it does, these resolve to no area and show nothing.

void Booster::AddTile(std::vector<GameObject*>& /*tiles*/, Scenes::GameScene& /*scene*/, int /*x*/,
                      int /*y*/) {}

bool Booster::IsShockLockedTile(Scenes::GameScene& /*scene*/, int /*x*/, int /*y*/) {
  return false;
}

std::vector<GameObject*> Bomb::Resolve(Scenes::GameScene& scene, int idx) {
  _hasMatchingCombo = false;
  _hasNonMatchingCombo = false;
  return Booster::Resolve(scene, idx);
}

void Bomb::ShowFx(GamePools& /*gamePools*/, Scenes::GameScene& /*scene*/, int /*idx*/) {}

std::vector<GameObject*> Dynamite::Resolve(Scenes::GameScene& scene, int idx) {
  return Booster::Resolve(scene, idx);
}

void Dynamite::ShowFx(GamePools& /*gamePools*/, Scenes::GameScene& /*scene*/, int /*idx*/) {}

std::vector<GameObject*> ColorBomb::Resolve(Scenes::GameScene& scene, int idx) {
  return Booster::Resolve(scene, idx);
}

void ColorBomb::ShowFx(GamePools& /*gamePools*/, Scenes::GameScene& /*scene*/, int /*idx*/) {}

}  // namespace Brixel::Game::Common
