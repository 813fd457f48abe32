// The menu screens in one registration: the home scene, the level map and their popups.
#pragma once

#include "platform/engine/World.h"

namespace Brixel::Game::Scenes {

// Registers the scenes "HomeScene" and "LevelScene" and the templates "Popups/SettingsPopup",
// "Popups/RatePopup", "Popups/StartGamePopup" (with its goal rows) and "Map/LevelAvatar", and the alert and
// lives popups they open.
void RegisterMenuScenes(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Scenes
