// The application-wide manager: configuration, lives, coins and the level being played; plus start-up
// helpers.
#pragma once

#include <string_view>

#include "board/GameConfiguration.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace Brixel::Core {

class LivesSystem;
class CoinsSystem;

class PuzzleMatchManager : public Brixel::Engine::Component {
 public:
  static constexpr std::string_view kGameConfigurationPath = "game_configuration";

  // The one live manager; set by the first manager created, cleared when it is destroyed.
  static PuzzleMatchManager* Instance() { return _instance; }

  Brixel::Game::Common::GameConfiguration gameConfig;
  LivesSystem* livesSystem = nullptr;
  CoinsSystem* coinsSystem = nullptr;
  int lastSelectedLevel = 0;
  bool unlockedNextLevel = false;
  // A level's round has begun and is neither won nor lost: leaving the application now costs its life.
  bool roundUndecided = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline PuzzleMatchManager* _instance = nullptr;
};

// Creates the manager from its template when none exists yet.
class Loader : public Brixel::Engine::Component {
 public:
  // The template path of the manager object (scene data).
  std::string gameManager = "App/PuzzleMatchManager";
  void Awake() override;
};

class Utils {
 public:
  // Sends the application through the launch scene when start-up has not happened in this run.
  static void FixAppInit();
};

// Builds the manager object: PuzzleMatchManager, LivesSystem and CoinsSystem on one object.
Brixel::Engine::GameObject* BuildPuzzleMatchManager(Brixel::Engine::World& world);

}  // namespace Brixel::Core
