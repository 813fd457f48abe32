// The popup templates of the game scene, and how a popup reaches the game scene that opened it.
#pragma once

#include "platform/engine/World.h"
#include "screens/Popup.h"

namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::Game::Popups {

// Registers every popup template the game scene opens, the alert and the lives popup included (again when
// they are already there).
void RegisterGamePopups(Brixel::Engine::World& world);

// The popup's scene when it is a game scene, else null.
Scenes::GameScene* GameSceneOf(const Popup& popup);

}  // namespace Brixel::Game::Popups
