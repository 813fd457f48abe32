// brixel play: the game in a desktop window.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include "app/Commands.h"
#include "app/Outputs.h"
#include "base/PrintableText.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "flow/GameFlow.h"
#include "game/GameSceneBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/system/SystemClock.h"
#include "platform/engine/MainLoop.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/FileUtils.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/GalleryScene.h"
#include "screens/LaunchScene.h"
#include "screens/home/HomeScene.h"

namespace Brixel::App {
using namespace Brixel::Engine;

// Both tests are needed. The digit test turns away an empty text and signs, and from_chars catches
// what is too large: 18446744073709551616 is all digits but one above the 64-bit maximum, so it is
// refused.
std::string SeedProblem(const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (digits && ec == std::errc() && ptr == end) return {};
  return "expected a whole number from 0 to 18446744073709551615, got " + PrintableText(text, 40);
}

void AddEventsOption(CLI::App& app, std::string& eventsFile) {
  // The path is checked while the command line is parsed: an empty text from the validator accepts
  // it, and any other text becomes the parse error.
  app.add_option("--events", eventsFile, "File that receives the analytics events, one JSON object a line")
      ->check([](const std::string& path) { return OutputPathProblem(path); });
}

void AddPlayOptions(CLI::App& app, PlayOptions& options) {
  app.add_option("--data-dir", options.dataDir,
                 "Folder of the saved progress (default: the user's data folder)");
  // A callback instead of a plain bound variable, because 0 is a valid seed and only seedGiven
  // tells "--seed 0" from no option. It keeps a reference to options, which must therefore outlive
  // the parsing.
  CLI::Option* seed = app.add_option_function<uint64_t>(
      "--seed",
      [&options](const uint64_t& seed) {
        options.seed = seed;
        options.seedGiven = true;
      },
      "Seed of the game's random generator");
  seed->check(SeedProblem);
  AddEventsOption(app, options.eventsFile);
  // levelGiven lets RunPlay refuse an explicit "--level 0", while leaving the option out keeps 0
  // as the home screen.
  app.add_option_function<int>(
      "--level",
      [&options](const int& level) {
        options.level = level;
        options.levelGiven = true;
      },
      "Open this level, starting with its goals");
  app.add_flag("--dev", options.developmentBuild,
               "A development build: buttons jump to the next and the previous level");
  app.add_flag("--verbose", options.verbose, "Print the log's info lines too, not only warnings and errors");
  app.add_option("--size", options.size, "Window size in pixels, WxH (default 540x960)")
      ->check([](const std::string& text) {
        // The sizes are only needed for the call here and are dropped. The text is what gets
        // stored, and RunPlay parses it again.
        int w, h;
        return ParseScreenSize(text, w, h)
                   ? std::string()
                   : "expected WxH between 64 and 8192, got " + PrintableText(text, 40);
      });
}

// The saved progress: the file store in the data folder, with a clear message when it could not be read.
static std::shared_ptr<FileStore> OpenStore(const std::filesystem::path& folder) {
  // A save that could not be read is not fatal: the player is told and the store is still returned
  // for use.
  auto store = std::make_shared<FileStore>(folder);
  if (!store->LastLoadProblem().empty())
    std::cerr << "Your saved progress could not be read, so the game starts afresh: "
              << store->LastLoadProblem() << "\n";
  return store;
}

// The steps run in order of what they touch: data files, folder lock, display, saved progress,
// then the window. Each failure before the window returns at once with its own message and status.
int RunPlay(const PlayOptions& options) {
  using Brixel::Core::FileUtils;
  if (options.verbose) Log::SetPrintedLevel(LogLevel::Info);
  int width = 540, height = 960;
  ParseScreenSize(options.size, width, height);

  if (options.levelGiven && options.level < 1) {
    std::cerr << "brixel: --level " << options.level << ": levels start at 1\n";
    return 2;
  }

  // The data files are read before anything opens, so that a broken one is one line and no window.
  try {
    // The result is dropped, as the call is made only for the exception a broken file raises.
    FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>(
        Brixel::Core::PuzzleMatchManager::kGameConfigurationPath);
    if (options.level > 0) {
      const std::string name = "Levels/" + std::to_string(options.level);
      // Tested before loading so that a mistyped number gets a message about --level rather than a
      // reader's error.
      if (!FileUtils::FileExists(name)) {
        std::cerr << "brixel: --level " << options.level << ": there is no level file " << name
                  << ".json in the assets\n";
        return 2;
      }
      FileUtils::LoadJsonFile<Brixel::Game::Common::Level>(name);
    }
  } catch (const std::exception& e) {
    std::cerr << "brixel: " << PrintableText(e.what(), 1000) << "\n";
    return 2;
  }

  // One copy of the game per data folder, held until the store is released.
  std::unique_ptr<DataFolderLock> lock;
  // Declared outside the try because the store is opened from it further down.
  std::filesystem::path folder;
  try {
    // The override has to be in place before UserDataDirectory is asked, or the lock and the store
    // would go to the default folder.
    if (!options.dataDir.empty()) SetUserDataDirectoryOverride(options.dataDir);
    folder = UserDataDirectory();
    // The lock lives in a variable declared before the store, so on every way out of the function
    // it is released after this function's hold on the store.
    lock = std::make_unique<DataFolderLock>(folder);
  } catch (const DataFolderInUse& e) {
    std::cerr << "brixel: " << PrintableText(e.what(), 1000) << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "brixel: the data folder cannot be used: " << PrintableText(e.what(), 1000) << "\n";
    return 1;
  }

  std::string why;
  // Asked before the saved progress is opened, so a machine without a display leaves without
  // loading it.
  if (!SdlBackend::DisplayAvailable(&why)) {
    std::cerr
        << "No display was found (" << why << "), so the game window cannot open.\n"
        << "Run Brixel headless instead, for example: brixel script --level assets/Levels/1.json taps.txt\n";
    return 1;
  }

  std::shared_ptr<FileStore> store;
  try {
    store = OpenStore(folder);
  } catch (const std::exception& e) {
    std::cerr << "brixel: the data folder cannot be used: " << e.what() << "\n";
    return 1;
  }
  // The store, the clock and the events file are set before the world exists, so that code run by
  // its scenes finds them from the first step.
  KeyValueStore::SetCurrent(store);
  CalendarClock::SetCurrent(std::make_shared<SystemClock>());
  if (!options.eventsFile.empty()) Sdk::AnalyticsSdk::Instance().SetEventsFile(options.eventsFile);

  // A seed from outside the game logic, printed so that a session can be replayed.
  uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
  // Printed for a given seed as well as a drawn one. Passing the number back with --seed starts
  // the world from the same seed.
  std::cerr << "brixel: seed " << seed << "\n";

  int status = 0;
  try {
    // Declared before the world, so it is destroyed after it and outlasts the systems installed in
    // the world.
    SdlBackend backend(width, height);
    World world(seed);
    InstallRenderSystem(world);
    InstallUiSystem(world);
    InstallAudioSystem(world);
    Sdk::Ads::InstallHouseAds(world);
    Brixel::Game::Scenes::GalleryScene::Register(world);
    // A level wins over the gallery when both are asked for, and with neither the launch goes on
    // to the home screen.
    GameFlowOptions flow;
    flow.developmentBuild = options.developmentBuild;
    // The launch moves on to the home screen, the level asked for, or the gallery.
    flow.launchNextScene = options.level > 0 ? std::string(Brixel::Game::Scenes::kGameSceneName)
                           : options.gallery ? std::string(Brixel::Game::Scenes::GalleryScene::kSceneName)
                                             : std::string(Brixel::Game::Scenes::HomeScene::kSceneName);
    RegisterGameFlow(world, flow);
    // The flow must be registered first, since the launch scene is loaded here by name only.
    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    // The launch is told only which scene comes next, not which level. The number goes to the
    // manager after one step and before the main loop takes over.
    if (options.level > 0) {
      world.Step();  // the launch scene makes the manager
      if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance())
        manager->lastSelectedLevel = options.level;
    }
    RunMainLoop(world, backend);
  } catch (const Brixel::Core::DataFileError& e) {
    // This handler stands before the general one so that a data file that fails during play ends
    // with 2 instead of 1.
    std::cerr << "brixel: " << PrintableText(e.what(), 1000) << "\n";
    status = 2;
  } catch (const std::exception& e) {
    std::cerr << "brixel: " << PrintableText(e.what(), 1000) << "\n";
    status = 1;
  }
  // The world and the backend were destroyed at the end of the try block, so nothing they stored
  // on the way out is missed. The flush also runs after an error, which keeps the progress made
  // until then.
  store->Flush();
  // The shared current store is cleared before the local pointer, so that no global reference
  // keeps it alive once the folder lock is released on return.
  KeyValueStore::SetCurrent(nullptr);
  store.reset();
  return status;
}

}  // namespace Brixel::App
