// The scenes of the whole game and how they lead to one another, as the window and the scripted runs use
// them.
#pragma once

#include <string>

#include "platform/engine/World.h"

namespace Brixel::App {

struct GameFlowOptions {
  // A development build: the game scene shows the buttons that jump to the next and the previous level.
  bool developmentBuild = false;
  // Where the launch moves on to: the home screen unless a level or the gallery was asked for.
  std::string launchNextScene = "HomeScene";
};

// Registers the launch, the home screen, the level map with their popups and the game scene: a level
// starts with its goals popup, and leaving it goes to the map.
void RegisterGameFlow(Engine::World& world, const GameFlowOptions& options);

// A screen size "WxH" with both sides between 64 and 8192 pixels, as every front end takes it.
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace Brixel::App
