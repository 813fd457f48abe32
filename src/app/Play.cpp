// brixel play: the game in a desktop window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>

#include "app/Commands.h"
#include "platform/audio/Audio.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/system/SystemClock.h"
#include "platform/engine/MainLoop.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "board/FileUtils.h"
#include "board/GameSceneBuilder.h"
#include "progress/LaunchScene.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/GalleryScene.h"

namespace Brixel::App {
using namespace Brixel::Engine;

bool ParseScreenSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

void AddEventsOption(CLI::App& app, std::string& eventsFile) {
  app.add_option("--events", eventsFile, "File that receives the analytics events, one JSON object a line");
}

void AddPlayOptions(CLI::App& app, PlayOptions& options) {
  app.add_option("--data-dir", options.dataDir, "Folder of the saved progress (default: the user's data folder)");
  app.add_option_function<uint64_t>(
      "--seed",
      [&options](const uint64_t& seed) {
        options.seed = seed;
        options.seedGiven = true;
      },
      "Seed of the game's random generator");
  AddEventsOption(app, options.eventsFile);
  app.add_option("--level", options.level, "Open this level at once")->check(CLI::PositiveNumber);
  app.add_option("--size", options.size, "Window size in pixels, WxH (default 540x960)")
      ->check([](const std::string& text) {
        int w, h;
        return ParseScreenSize(text, w, h) ? std::string() : std::string("expected WxH between 64 and 8192, got " + text);
      });
}

// The saved progress: the file store in the data folder, or a clear message when it cannot be used.
static std::shared_ptr<KeyValueStore> OpenStore(const PlayOptions& options) {
  if (!options.dataDir.empty()) SetUserDataDirectoryOverride(options.dataDir);
  auto store = std::make_shared<FileStore>(UserDataDirectory());
  if (!store->LastLoadProblem().empty())
    std::cerr << "Your saved progress could not be read, so the game starts afresh: " << store->LastLoadProblem()
              << "\n";
  return store;
}

int RunPlay(const PlayOptions& options) {
  int width = 540, height = 960;
  ParseScreenSize(options.size, width, height);

  if (options.level > 0 && !Brixel::Core::FileUtils::FileExists("Levels/" + std::to_string(options.level))) {
    std::cerr << "brixel: --level " << options.level << ": there is no level file Levels/" << options.level
              << ".json in the assets\n";
    return 2;
  }

  std::string why;
  if (!SdlBackend::DisplayAvailable(&why)) {
    std::cerr << "No display was found (" << why << "), so the game window cannot open.\n"
              << "Run Brixel headless instead, for example: brixel script --level assets/Levels/1.json taps.txt\n";
    return 1;
  }

  std::shared_ptr<KeyValueStore> store;
  try {
    store = OpenStore(options);
  } catch (const std::exception& e) {
    std::cerr << "brixel: the data folder cannot be used: " << e.what() << "\n";
    return 1;
  }
  KeyValueStore::SetCurrent(store);
  CalendarClock::SetCurrent(std::make_shared<SystemClock>());
  if (!options.eventsFile.empty()) Sdk::AnalyticsSdk::Instance().SetEventsFile(options.eventsFile);

  // A seed from outside the game logic, printed so that a session can be replayed.
  uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
  std::cerr << "brixel: seed " << seed << "\n";

  int status = 0;
  try {
    SdlBackend backend(width, height);
    World world(seed);
    InstallRenderSystem(world);
    InstallUiSystem(world);
    InstallAudioSystem(world);
    Sdk::Ads::InstallHouseAds(world);
    Brixel::Game::Scenes::GalleryScene::Register(world);
    // The level goals popup comes with the level-flow screens; until then play starts at once.
    Brixel::Game::Scenes::RegisterGameScene(world, {/*playStartsAtOnce=*/true});
    Brixel::Core::LaunchSceneData launch;
    // Until the home screen is built, the launch moves on to the gallery of sprites and sounds,
    // or straight to the level asked for.
    launch.nextScene = options.level > 0 ? std::string(Brixel::Game::Scenes::kGameSceneName)
                                         : std::string(Brixel::Game::Scenes::GalleryScene::kSceneName);
    Brixel::Core::RegisterLaunchScene(world, launch);
    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    if (options.level > 0) {
      world.Step();  // the launch scene makes the manager
      if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance()) manager->lastSelectedLevel = options.level;
    }
    RunMainLoop(world, backend);
  } catch (const std::exception& e) {
    std::cerr << "brixel: " << e.what() << "\n";
    status = 1;
  }
  store->Save();
  KeyValueStore::SetCurrent(nullptr);
  return status;
}

}  // namespace Brixel::App
