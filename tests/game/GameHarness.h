// A headless game scene for board tests: inline level and configuration, memory store, taps through input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelLayout.h"
#include "TestSupport.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseApp.h"
#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "game/GameUi.h"
#include "game/TileEntity.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Ui.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"

namespace BrixelTest {

// Default tile score 10, Block3 and the chain with overrides; default booster thresholds.
inline constexpr const char* kBoardConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50,
  "numExtraMoves": 5, "extraMovesCost": 100, "numExtraTime": 15, "extraTimeCost": 100,
  "rewardedAdCoins": 25, "defaultTileScore": 10, "defaultZoomLevel": 1.35,
  "tileScoreOverrides": [
    {"$type": "Brixel.Game.Common.BlockScore", "type": "Block3", "Score": 20},
    {"$type": "Brixel.Game.Common.BlockerScore", "type": "Chain", "Score": 30},
    {"$type": "Brixel.Game.Common.BlockerScore", "type": "IceX2", "Score": 25}
  ]
})";

class GameHarness {
 public:
  explicit GameHarness(const LevelLayout& def, std::string configuration = kBoardConfiguration,
                       int storedNextLevel = 0, uint64_t seed = 11, bool withSound = false,
                       bool developmentBuild = false)
      : GameHarness(LevelJson(def), def.id, std::move(configuration), storedNextLevel, seed, withSound,
                    developmentBuild) {}

  // withSound: the sound manager and the audio system, with the game scene's sounds as clips without files.
  // developmentBuild: the scene as a development build makes it (with the level buttons).
  // withRenderer: the sprites are drawn too, as in the game (the tests read the interface's draw list only).
  GameHarness(const std::string& levelJson, int levelId, std::string configuration, int storedNextLevel,
              uint64_t seed, bool withSound = false, bool developmentBuild = false, int screenWidth = 540,
              int screenHeight = 960, bool withRenderer = false)
      : services(std::move(configuration)),
        store(services.store),
        clock(services.clock),
        backend(screenWidth, screenHeight) {
    Brixel::Engine::Resources::OverrideText("Levels/" + std::to_string(levelId), levelJson);

    world = std::make_unique<Brixel::Engine::World>(seed);
    world->SetBackend(&backend);
    if (withRenderer) Brixel::Engine::InstallRenderSystem(*world);
    Brixel::Engine::InstallUiSystem(*world);
    world->CreateObject("__app");  // start-up has happened
    world->RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
    world->Instantiate("App/PuzzleMatchManager");
    manager = Brixel::Core::PuzzleMatchManager::Instance();
    manager->lastSelectedLevel = levelId;
    if (storedNextLevel) Brixel::Core::GameSettings::Instance().SetNextLevel(storedNextLevel);
    if (withSound)
      Brixel::Core::CreateSoundObjects(*world, {}, Brixel::Engine::AudioClip::Create("Sounds/Music", 10));
    Brixel::Game::Scenes::GameSceneOptions options;
    options.playStartsAtOnce = true;
    options.developmentBuild = developmentBuild;
    scene = Brixel::Game::Scenes::BuildGameScene(*world, options);
    if (withSound) {
      scene->gameSounds.clear();
      for (auto id : Brixel::Core::GameSceneSoundIds())
        scene->gameSounds.push_back(Brixel::Engine::AudioClip::Create(Brixel::Core::SoundClipPath(id), 0.2f));
    }
    world->Step();  // the scene's first frame draws the board and starts play
  }

  ~GameHarness() { world.reset(); }

  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  int Width() const { return scene->level.width; }
  int Index(int x, int y) const { return x + y * Width(); }
  Brixel::Engine::GameObject* At(int x, int y) const {
    return scene->tileEntities[static_cast<size_t>(Index(x, y))];
  }

  // The kind in a cell as the tests name it: a block or booster type name, or "null".
  std::string Kind(int x, int y) const {
    auto* object = At(x, y);
    if (!object) return "null";
    if (auto* block = object->GetComponent<Brixel::Game::Common::Block>())
      return std::string(Brixel::Game::Common::ToString(block->type));
    if (auto* booster = object->GetComponent<Brixel::Game::Common::Booster>())
      return std::string(Brixel::Game::Common::ToString(booster->type));
    return "?";
  }

  // The screen point (top-left pixels) of a cell's centre.
  Brixel::Engine::Vec2 ScreenPointOf(int x, int y) const {
    auto p = scene->tilePositions[static_cast<size_t>(Index(x, y))];
    auto* camera = Brixel::Engine::Camera::Main(*world);
    auto screen = camera->WorldToScreenPoint({p.x, p.y, 0});
    return {screen.x, static_cast<float>(world->ScreenHeight()) - screen.y};
  }

  // Presses and releases the pointer on the centre of cell (x, y): the press frame and the release frame.
  void Tap(int x, int y) {
    auto p = ScreenPointOf(x, y);
    TapScreen(p.x, p.y);
  }
  void TapScreen(float x, float y) {
    backend.PushTap(x, y);
    world->Step();
    world->Step();
  }
  void Advance(double seconds) { world->Advance(seconds); }
  // Presses and releases the pointer on the centre of the active UI element of that name.
  void TapElement(const std::string& name) {
    auto* object = world->Find(name);
    ASSERT_NE(object, nullptr) << name;
    auto r = object->GetComponent<Brixel::Engine::RectTransform>()->GetScreenRect();
    TapScreen(r.x + r.w / 2, r.y + r.h / 2);
  }

  Brixel::Game::UI::GameUi* Hud() const { return world->FindObjectOfType<Brixel::Game::UI::GameUi>(); }
  std::string LimitText() const { return Hud()->limitText->text; }
  std::string ScoreText() const { return Hud()->scoreText->text; }
  // The sounds played so far, by name ("Tick"); needs withSound.
  std::vector<std::string> PlayedSounds() const {
    std::vector<std::string> out;
    for (const auto& name : world->GetSystem<Brixel::Engine::AudioSystem>()->PlayedClipNames())
      out.push_back(name.rfind("Sounds/", 0) == 0 ? name.substr(7) : name);
    return out;
  }
  int NextLevel() const { return Brixel::Core::GameSettings::Instance().NextLevel(); }

  AppServices services;
  std::shared_ptr<Brixel::Engine::MemoryStore> store;
  std::shared_ptr<Brixel::Engine::ManualClock> clock;
  Brixel::Engine::HeadlessBackend backend{540, 960};
  std::unique_ptr<Brixel::Engine::World> world;
  Brixel::Core::PuzzleMatchManager* manager = nullptr;
  Brixel::Game::Scenes::GameScene* scene = nullptr;
};

}  // namespace BrixelTest
