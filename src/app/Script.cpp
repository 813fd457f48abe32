// brixel script: a headless, seeded run of one level or of the whole game, driven by taps, presses and waits,
// printing the state as JSON.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "base/PrintableText.h"
#include "board/Level.h"
#include "flow/GameFlow.h"
#include "flow/ScriptParser.h"
#include "flow/ScriptSession.h"
#include "game/GameSceneBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/OutputFile.h"
#include "platform/ui/UiSystem.h"
#include "progress/FileUtils.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/LaunchScene.h"
#include "screens/Widgets.h"

namespace Brixel::App {
using namespace Brixel::Engine;
using Brixel::Game::Common::Level;
using Orvane::GUI::AnimatedButton;

void AddScriptOptions(CLI::App& app, ScriptOptions& options) {
  app.add_option("--level", options.levelPath,
                 "Level file to play alone (default: the whole game, from its launch)");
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
  app.add_flag("--goals-popup", options.goalsPopup,
               "Open the level goals popup first instead of starting play at once");
  app.add_option("script", options.scriptPath, "Script file; standard input when absent or \"-\"");
}

namespace {

// Overrides the game's configuration and, in a run of one level, its level, read with the same strict reader
// as the game's resources; `levelResource` is the level's resource. 0 or kScriptLoadFailed.
int LoadLevelAndConfig(const ScriptOptions& options, std::string& levelResource, std::ostream& err) {
  using Brixel::Core::FileUtils;
  try {
    if (!options.configPath.empty()) {
      std::string text = FileUtils::ReadFile(options.configPath);
      FileUtils::ParseJsonText<Brixel::Game::Common::GameConfiguration>(text,
                                                                        PrintableText(options.configPath));
      Resources::OverrideText(std::string(Brixel::Core::PuzzleMatchManager::kGameConfigurationPath), text);
    }
    if (!options.levelPath.empty()) {
      std::string text = FileUtils::ReadFile(options.levelPath);
      Level level = FileUtils::ParseJsonText<Level>(text, PrintableText(options.levelPath));
      levelResource = "Levels/" + std::to_string(level.id);
      Resources::OverrideText(levelResource, text);
    }
  } catch (const std::exception& e) {
    err << PrintableText(e.what(), 1000) << "\n";
    return kScriptLoadFailed;
  }
  return 0;
}

bool FromStandardInput(const ScriptOptions& options) {
  return options.scriptPath.empty() || options.scriptPath == "-";
}

// Reads the script's commands from its file or standard input. 0 or kScriptFailed.
int ReadCommands(const ScriptOptions& options, std::istream& standardInput, const std::string& scriptName,
                 std::vector<ScriptCommand>& commands, std::ostream& err) {
  try {
    if (FromStandardInput(options)) {
      commands = ParseScript(standardInput, scriptName);
      return 0;
    }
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
  } catch (const std::exception& e) {
    err << PrintableText(e.what(), 1000) << "\n";
    return kScriptFailed;
  }
  return 0;
}

// Every picture the script takes must have a place to go before the run starts. 0 or kScriptFailed.
int CheckShots(const std::vector<ScriptCommand>& commands, const std::string& scriptName, std::ostream& err) {
  for (const ScriptCommand& command : commands) {
    if (command.kind != ScriptCommand::Kind::Shot) continue;
    if (const std::string problem = OutputProblem(command.name); !problem.empty()) {
      err << scriptName << ":" << command.line << ": " << QuotedText(command.name, 200) << ": " << problem
          << "\n";
      return kScriptFailed;
    }
  }
  return 0;
}

// The run itself, in a headless world of its own on the store and calendar set up for it.
int PlayCommands(const ScriptOptions& options, const std::string& levelResource, ManualClock& calendar,
                 const std::vector<ScriptCommand>& commands, const std::string& scriptName, std::ostream& out,
                 std::ostream& err) {
  const bool wholeGame = options.levelPath.empty();
  int width = 540, height = 960;
  ParseScreenSize(options.screen, width, height);
  HeadlessBackend backend(width, height);
  World world(options.seed);
  // Buttons block presses until a moment of their world's clock; an earlier run's block is not this one's.
  AnimatedButton::ResetInputBlock();
  world.SetBackend(&backend);
  InstallRenderSystem(world);
  InstallUiSystem(world);
  InstallAudioSystem(world);
  ScriptSetup setup;
  setup.wholeGame = wholeGame;
  setup.levelResource = levelResource;
  setup.goalsPopup = options.goalsPopup;
  // Scripted ads answer nothing on their own, so a run never depends on a worker thread's timing.
  setup.ads = &Sdk::Ads::InstallScriptedAds(world);
  setup.calendar = &calendar;
  setup.shot = [&backend](const std::string& file) {
    const std::string problem = OutputProblem(file);
    return problem.empty() ? backend.SaveScreenshot(file) : problem;
  };
  if (wholeGame) {
    RegisterGameFlow(world, GameFlowOptions{});
  } else {
    Brixel::Game::Scenes::GameSceneOptions sceneOptions;
    sceneOptions.playStartsAtOnce = !options.goalsPopup;
    Brixel::Game::Scenes::RegisterGameScene(world, sceneOptions);
    Brixel::Core::LaunchSceneData launch;
    launch.nextScene = std::string(Brixel::Game::Scenes::kGameSceneName);
    Brixel::Core::RegisterLaunchScene(world, launch);
  }
  if (options.prepareWorld) options.prepareWorld(world);

  ScriptSession session(world, backend.Input(), std::move(setup));
  int status = session.Start(err);
  if (status == 0) status = session.Run(commands, scriptName, out, err);
  if (status == 0) status = session.Finish(scriptName, out, err);
  world.SetBackend(nullptr);
  return status;
}

}  // namespace

int RunScript(const ScriptOptions& options, std::istream& standardInput, std::ostream& out,
              std::ostream& err) {
  std::string levelResource;
  if (const int status = LoadLevelAndConfig(options, levelResource, err); status != 0) return status;
  const std::string scriptName = FromStandardInput(options) ? "<stdin>" : PrintableText(options.scriptPath);
  std::vector<ScriptCommand> commands;
  if (const int status = ReadCommands(options, standardInput, scriptName, commands, err); status != 0)
    return status;
  if (const int status = CheckShots(commands, scriptName, err); status != 0) return status;

  // A data folder is written at the end, so no other copy of the game may have it meanwhile.
  std::unique_ptr<DataFolderLock> lock;
  if (!options.dataDir.empty()) {
    try {
      lock = std::make_unique<DataFolderLock>(options.dataDir);
    } catch (const std::exception& e) {
      err << "brixel: " << PrintableText(e.what(), 1000) << "\n";
      return kScriptLoadFailed;
    }
  }

  // A fresh store in memory unless a data folder is given; a calendar clock that never moves.
  std::shared_ptr<KeyValueStore> store;
  if (options.dataDir.empty()) {
    store = std::make_shared<MemoryStore>();
  } else {
    SetUserDataDirectoryOverride(options.dataDir);
    store = std::make_shared<FileStore>(UserDataDirectory());
  }
  KeyValueStore::SetCurrent(store);
  auto calendar = std::make_shared<ManualClock>();
  CalendarClock::SetCurrent(calendar);
  auto& analytics = Sdk::AnalyticsSdk::Instance();
  analytics.SetEventsFile(
      options.eventsFile.empty() ? std::filesystem::path() : std::filesystem::path(options.eventsFile),
      /*replace=*/true);

  int status = PlayCommands(options, levelResource, *calendar, commands, scriptName, out, err);
  if (const std::string problem = analytics.FinishEventsFile(); !problem.empty()) {
    err << "brixel script: " << PrintableText(problem, 1000) << "\n";
    if (status == 0) status = kScriptLoadFailed;
  }
  store->Flush();
  KeyValueStore::SetCurrent(nullptr);
  Resources::ClearOverrides();
  return status;
}

}  // namespace Brixel::App
