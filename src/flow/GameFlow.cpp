// The wiring of the game's scenes, shared by brixel play and brixel script.
#include "flow/GameFlow.h"

#include <cstdio>

#include "game/GameSceneBuilder.h"
#include "screens/LaunchScene.h"
#include "screens/MenuScenes.h"
#include "screens/map/LevelScene.h"

namespace Brixel::App {

// Registers the menu scenes, the game scene and the launch with the world, copying the caller's
// options into each scene's own settings, and separately turns size text into two numbers.
void RegisterGameFlow(Engine::World& world, const GameFlowOptions& options) {
  Game::Scenes::RegisterMenuScenes(world);
  Game::Scenes::GameSceneOptions sceneOptions;
  sceneOptions.playStartsAtOnce = false;
  sceneOptions.developmentBuild = options.developmentBuild;
  sceneOptions.exitScene = std::string(Game::Scenes::LevelScene::kSceneName);
  Game::Scenes::RegisterGameScene(world, sceneOptions);
  Core::LaunchSceneData launch;
  launch.nextScene = options.launchNextScene;
  Core::RegisterLaunchScene(world, launch);
}

bool ParseScreenSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The fourth conversion exists only to catch trailing text: "640x480" converts three items,
  // "640x480p" four and "640x" two, so just the first passes.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace Brixel::App
