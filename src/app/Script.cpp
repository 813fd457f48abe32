// brixel script: a headless, seeded run of one level driven by taps and waits, printing the state as JSON.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "analytics/FirebaseApp.h"
#include "app/Commands.h"
#include "app/ScriptParser.h"
#include "base/PrintableText.h"
#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/LaunchScene.h"

namespace Brixel::App {
using namespace Brixel::Engine;
using Brixel::Game::Common::Level;
using Brixel::Game::Scenes::GameScene;

namespace {

constexpr int kLoadFailed = 2;
constexpr int kScriptFailed = 3;
constexpr double kSettleLimit = 10.0;  // game seconds the run may take to let the board settle
constexpr auto kAnalyticsReadyWait = std::chrono::seconds(2);

nlohmann::ordered_json StateJson(const GameScene& scene) {
  using namespace Brixel::Game::Common;
  nlohmann::ordered_json state;
  state["level"] = scene.level.id;
  state["width"] = scene.level.width;
  state["height"] = scene.level.height;
  auto cells = nlohmann::ordered_json::array();
  const auto& blockers = scene.Blockers();
  for (size_t i = 0; i < scene.tileEntities.size(); ++i) {
    nlohmann::ordered_json cell;
    GameObject* tile = scene.tileEntities[i];
    if (!tile)
      cell["tile"] = nullptr;
    else if (auto* block = tile->GetComponent<Block>())
      cell["tile"] = std::string(ToString(block->type));
    else if (auto* booster = tile->GetComponent<Booster>())
      cell["tile"] = std::string(ToString(booster->type));
    else
      cell["tile"] = nullptr;
    auto list = nlohmann::ordered_json::array();
    if (i < blockers.size() && blockers[i])
      for (GameObject* overlay : *blockers[i])
        if (auto* b = overlay ? overlay->GetComponent<Blocker>() : nullptr)
          list.push_back(std::string(ToString(b->type)));
    cell["blockers"] = list;
    cells.push_back(cell);
  }
  state["cells"] = cells;
  const auto& game = scene.gameState();
  state["score"] = game.score;
  state["limit"] = scene.CurrentLimit();
  state["limitType"] = std::string(ToString(scene.level.limitType));
  nlohmann::ordered_json blocks, overlays;
  for (const auto& e : kBlockTypeNames) {
    auto it = game.collectedBlocks.find(e.value);
    blocks[std::string(e.name)] = it == game.collectedBlocks.end() ? 0 : it->second;
  }
  for (const auto& e : kBlockerTypeNames) {
    auto it = game.collectedBlockers.find(e.value);
    overlays[std::string(e.name)] = it == game.collectedBlockers.end() ? 0 : it->second;
  }
  state["collectedBlocks"] = blocks;
  state["collectedBlockers"] = overlays;
  state["gameStarted"] = scene.GameStarted();
  state["gameFinished"] = scene.GameFinished();
  state["nextLevel"] = Brixel::Core::GameSettings::Instance().NextLevel();
  return state;
}

}  // namespace

void AddScriptOptions(CLI::App& app, ScriptOptions& options) {
  app.add_option("--level", options.levelPath, "Level file to play")->required();
  app.add_option("--config", options.configPath, "Configuration file (default: the game's own)");
  app.add_option("--seed", options.seed, "Seed of the game's random generator (default 1)")
      ->check(SeedProblem);
  app.add_option("--screen", options.screen, "Screen size in pixels, WxH (default 540x960)")
      ->check([](const std::string& text) {
        int w, h;
        return ParseScreenSize(text, w, h)
                   ? std::string()
                   : "expected WxH between 64 and 8192, got " + PrintableText(text, 40);
      });
  AddEventsOption(app, options.eventsFile);
  app.add_option("--data-dir", options.dataDir,
                 "Folder of the saved progress (default: a fresh one in memory)");
  app.add_option("script", options.scriptPath, "Script file; standard input when absent or \"-\"");
}

int RunScript(const ScriptOptions& options, std::istream& standardInput, std::ostream& out,
              std::ostream& err) {
  using Brixel::Core::FileUtils;
  // The level and configuration, read with the same strict reader as the game's resources.
  std::string levelResource;
  try {
    if (!options.configPath.empty()) {
      std::string text = FileUtils::ReadFile(options.configPath);
      FileUtils::ParseJsonText<Brixel::Game::Common::GameConfiguration>(text,
                                                                        PrintableText(options.configPath));
      Resources::OverrideText(std::string(Brixel::Core::PuzzleMatchManager::kGameConfigurationPath), text);
    }
    std::string text = FileUtils::ReadFile(options.levelPath);
    Level level = FileUtils::ParseJsonText<Level>(text, PrintableText(options.levelPath));
    levelResource = "Levels/" + std::to_string(level.id);
    Resources::OverrideText(levelResource, text);
  } catch (const std::exception& e) {
    err << PrintableText(e.what(), 1000) << "\n";
    return kLoadFailed;
  }

  const bool fromStandardInput = options.scriptPath.empty() || options.scriptPath == "-";
  const std::string scriptName = fromStandardInput ? "<stdin>" : PrintableText(options.scriptPath);
  std::vector<ScriptCommand> commands;
  try {
    if (fromStandardInput) {
      commands = ParseScript(standardInput, scriptName);
    } else {
      // A pipe or a device is fine (`<(printf 'tap 1 1')`, /dev/null): the parser bounds what it reads.
      std::error_code ec;
      if (std::filesystem::is_directory(options.scriptPath, ec)) {
        err << scriptName << ": is a folder, not a script\n";
        return kScriptFailed;
      }
      std::ifstream file(options.scriptPath, std::ios::binary);
      if (!file) {
        err << scriptName << ": cannot be read\n";
        return kScriptFailed;
      }
      commands = ParseScript(file, scriptName);
    }
  } catch (const std::exception& e) {
    err << PrintableText(e.what(), 1000) << "\n";
    return kScriptFailed;
  }

  // A data folder is written at the end, so no other copy of the game may have it meanwhile.
  std::unique_ptr<DataFolderLock> lock;
  if (!options.dataDir.empty()) {
    try {
      lock = std::make_unique<DataFolderLock>(options.dataDir);
    } catch (const std::exception& e) {
      err << "brixel: " << PrintableText(e.what(), 1000) << "\n";
      return kLoadFailed;
    }
  }

  int width = 540, height = 960;
  ParseScreenSize(options.screen, width, height);

  // A fresh store in memory unless a data folder is given; a calendar clock that never moves.
  std::shared_ptr<KeyValueStore> store;
  if (options.dataDir.empty()) {
    store = std::make_shared<MemoryStore>();
  } else {
    SetUserDataDirectoryOverride(options.dataDir);
    store = std::make_shared<FileStore>(UserDataDirectory());
  }
  KeyValueStore::SetCurrent(store);
  CalendarClock::SetCurrent(std::make_shared<ManualClock>());
  auto& analytics = Sdk::AnalyticsSdk::Instance();
  analytics.SetEventsFile(
      options.eventsFile.empty() ? std::filesystem::path() : std::filesystem::path(options.eventsFile),
      /*truncate=*/true);

  int status = 0;
  {
    HeadlessBackend backend(width, height);
    World world(options.seed);
    world.SetBackend(&backend);
    InstallRenderSystem(world);
    InstallUiSystem(world);
    InstallAudioSystem(world);
    // Scripted ads answer nothing on their own, so a run never depends on a worker thread's timing.
    Sdk::Ads::InstallScriptedAds(world);
    Brixel::Game::Scenes::GameSceneOptions sceneOptions;
    sceneOptions.playStartsAtOnce = true;
    Brixel::Game::Scenes::RegisterGameScene(world, sceneOptions);
    Brixel::Core::LaunchSceneData launch;
    launch.nextScene = std::string(Brixel::Game::Scenes::kGameSceneName);
    Brixel::Core::RegisterLaunchScene(world, launch);

    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    world.Step();  // the launch scene is built: the manager registers analytics
    Orvane::Analytics::FirebaseApp::Instance().WaitUntilReady(kAnalyticsReadyWait);
    if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance()) {
      Level level = Brixel::Core::FileUtils::LoadJsonFile<Level>(levelResource);
      manager->lastSelectedLevel = level.id;
    }
    world.RunFrames(2);  // the launch moves on; the game scene is built and starts

    GameScene* scene = world.FindObjectOfType<GameScene>();
    if (!scene) {
      err << "the game scene did not open\n";
      status = kLoadFailed;
    }
    for (const auto& command : commands) {
      if (status != 0) break;
      switch (command.kind) {
        case ScriptCommand::Kind::Tap: {
          const int w = scene->level.width, h = scene->level.height;
          if (command.x >= w || command.y >= h) {
            err << scriptName << ":" << command.line << ": cell (" << command.x << ", " << command.y
                << ") is outside the " << w << " x " << h << " board\n";
            status = kScriptFailed;
            break;
          }
          Vec2 cell = scene->tilePositions[static_cast<size_t>(command.x + command.y * w)];
          Vec3 screen = Camera::Main(world)->WorldToScreenPoint({cell.x, cell.y, 0});
          // The backend takes top-left screen coordinates; a tap spans a press frame and a release frame.
          backend.PushTap(screen.x, static_cast<float>(world.ScreenHeight()) - screen.y);
          world.RunFrames(2);
          break;
        }
        case ScriptCommand::Kind::Wait:
          world.Advance(command.seconds);
          break;
        case ScriptCommand::Kind::Dump:
          out << StateJson(*scene).dump() << "\n";
          break;
      }
    }
    if (status == 0) {
      double settled = 0;
      while (scene->PendingGravityRoutines() > 0 && settled < kSettleLimit) {
        world.Step();
        settled += world.DeltaTime();
      }
      out << StateJson(*scene).dump() << "\n";
    }
    world.SetBackend(nullptr);
  }
  store->Flush();
  KeyValueStore::SetCurrent(nullptr);
  Resources::ClearOverrides();
  return status;
}

}  // namespace Brixel::App
