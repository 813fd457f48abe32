// The wiring of the game's scenes, shared by brixel play and brixel script.
#include "flow/GameFlow.h"

#include "game/GameSceneBuilder.h"
#include "screens/LaunchScene.h"
#include "screens/MenuScenes.h"
#include "screens/map/LevelScene.h"

namespace Brixel::App {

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

}  // namespace Brixel::App
