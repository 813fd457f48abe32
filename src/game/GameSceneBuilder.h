// The scene data of the game scene: camera, background, pools, board area, head-up display and the scene.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/World.h"

namespace Brixel::Game::Scenes {

class GameScene;

inline constexpr std::string_view kGameSceneName = "GameScene";
inline constexpr std::string_view kScoreTextTemplate = "Game/ScoreText";

struct GameSceneOptions {
  // Start play as soon as the board is drawn, without the level goals popup (scripted runs).
  bool playStartsAtOnce = false;
  // A development build: the scene shows the buttons that jump to the next and the previous level.
  bool developmentBuild = false;
  // Where the map button and the exit popup lead.
  std::string exitScene;
};

// Builds every object of the game scene into the world and returns the scene component.
GameScene* BuildGameScene(Engine::World& world, const GameSceneOptions& options = {});
// Registers "GameScene" with the world.
void RegisterGameScene(Engine::World& world, const GameSceneOptions& options = {});

}  // namespace Brixel::Game::Scenes
