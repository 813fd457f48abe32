// The popup templates that need no particular scene: the alert and the lives popup.
#pragma once

#include "platform/engine/World.h"

namespace Brixel::Game::Popups {

// Registers "Popups/AlertPopup" and "Popups/BuyLivesPopup" (again when they are already there).
void RegisterScreenPopups(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Popups
