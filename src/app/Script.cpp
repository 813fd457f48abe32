// brixel script: a headless, seeded run of one level or of the whole game, driven by taps, presses and waits,
// printing the state as JSON.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "analytics/FirebaseApp.h"
#include "app/Commands.h"
#include "app/GameFlow.h"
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
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "progress/CoinsSystem.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/BaseScene.h"
#include "screens/LaunchScene.h"
#include "screens/Popup.h"
#include "screens/Transition.h"
#include "screens/Widgets.h"
#include "screens/map/LevelScene.h"

namespace Brixel::App {
using namespace Brixel::Engine;
using Brixel::Game::Common::Level;
using Brixel::Game::Scenes::BaseScene;
using Brixel::Game::Scenes::GameScene;
using Brixel::Game::Scenes::LevelButton;

namespace {

constexpr int kLoadFailed = 2;
constexpr int kScriptFailed = 3;
constexpr double kSettleLimit = 10.0;  // game seconds the run may take to let the board settle
// Game seconds the run may wait at its end for popups: the award of leftover moves before the win popup takes
// a few seconds, a second or so more for every move left.
constexpr double kPopupSettleLimit = 120.0;
// Frames with nothing pending before the end: a popup asked for opens a few frames later (its template loads
// on the next frame; after an interstitial, the ad's close comes first).
constexpr int kQuietFrames = 10;
constexpr auto kAnalyticsReadyWait = std::chrono::seconds(2);

using Orvane::GUI::AnimatedButton;
using PopupComponent = Brixel::Game::Popups::Popup;

// Whether a full-screen ad the game asked for has not given its result yet (a rewarded ad's comes a moment
// after its close).
bool AdShowInProgress() {
  const auto* ads = Orvane::Ads::AdManager::Instance();
  if (!ads) return false;
  const auto showing = [](const auto* wrapper) { return wrapper && wrapper->IsShowing(); };
  return showing(ads->InterstitialWrapper()) || showing(ads->RewardedWrapper()) ||
         showing(ads->RewardedInterstitialWrapper()) || showing(ads->AppOpenWrapper());
}

// The open popups of the scene that still exist, bottom first.
std::vector<GameObject*> OpenPopups(const BaseScene& scene) {
  std::vector<GameObject*> popups;
  for (const auto& ref : scene.CurrentPopups)
    if (GameObject* popup = ref.Get()) popups.push_back(popup);
  return popups;
}

// A button (or a switch) a player can press now: active, interactable, laid out on the screen.
bool Pressable(const GameObject* object) {
  if (!object->ActiveInHierarchy() || !object->GetComponent<RectTransform>()) return false;
  if (auto* animated = object->GetComponent<AnimatedButton>(); animated && animated->interactable)
    return true;
  if (auto* button = object->GetComponent<Button>(); button && button->IsInteractable()) return true;
  if (auto* toggle = object->GetComponent<Toggle>(); toggle && toggle->IsInteractable()) return true;
  return false;
}

// Whether the centre of the button, where a press lands, is on the screen (the map's levels far up are not).
bool OnScreen(const World& world, const GameObject* object) {
  const ScreenRect rect = object->GetComponent<RectTransform>()->GetScreenRect();
  const float x = rect.x + rect.w / 2, y = rect.y + rect.h / 2;
  return x >= 0 && y >= 0 && x < static_cast<float>(world.ScreenWidth()) &&
         y < static_cast<float>(world.ScreenHeight());
}

// The pressable buttons on top, in the order of their objects: those of the topmost open popup, or, with none
// open, those of the scene (every button outside a popup); with onScreenOnly, only those on the screen.
std::vector<GameObject*> ButtonsOnTop(const World& world, const BaseScene& scene, bool onScreenOnly) {
  std::vector<GameObject*> buttons;
  const auto take = [&](GameObject* object) {
    if (Pressable(object) && (!onScreenOnly || OnScreen(world, object))) buttons.push_back(object);
  };
  const std::vector<GameObject*> popups = OpenPopups(scene);
  if (!popups.empty()) {
    for (auto* rect : popups.back()->GetComponentsInChildren<RectTransform>()) take(rect->gameObject);
    return buttons;
  }
  for (auto* rect : world.FindObjectsOfType<RectTransform>())
    if (!rect->gameObject->GetComponentInParent<PopupComponent>()) take(rect->gameObject);
  return buttons;
}

// Whether an open popup still has timed steps of its own to run (an auto-close, an animation in code).
bool PopupRoutinesRunning(World& world, const BaseScene& scene) {
  for (GameObject* popup : OpenPopups(scene)) {
    std::vector<GameObject*> pending{popup};
    while (!pending.empty()) {
      GameObject* object = pending.back();
      pending.pop_back();
      for (const auto& component : object->Components())
        if (world.Routines().HasRunning(component.get())) return true;
      for (GameObject* child : object->Children()) pending.push_back(child);
    }
  }
  return false;
}

// The scene that is showing: the newest scene component that is not being destroyed.
BaseScene* ActiveScene(const World& world) {
  const std::vector<BaseScene*> scenes = world.FindObjectsOfType<BaseScene>();
  return scenes.empty() ? nullptr : scenes.back();
}

// What the level map shows of each level: its number, whether it is the one to play, played or locked, and
// the stars it shows.
nlohmann::ordered_json LevelsJson(const World& world) {
  std::vector<const LevelButton*> buttons;
  for (const LevelButton* button : world.FindObjectsOfType<LevelButton>()) buttons.push_back(button);
  std::sort(buttons.begin(), buttons.end(),
            [](const LevelButton* a, const LevelButton* b) { return a->numLevel < b->numLevel; });
  auto levels = nlohmann::ordered_json::array();
  for (const LevelButton* button : buttons) {
    const std::string& sprite = button->buttonImage ? button->buttonImage->sprite : std::string();
    const char* state = sprite == button->currentButtonSprite  ? "current"
                        : sprite == button->playedButtonSprite ? "played"
                                                               : "locked";
    int stars = 0;
    for (const GameObject* star : {button->star1, button->star2, button->star3})
      if (const auto* image = star ? star->GetComponent<Image>() : nullptr;
          image && star->ActiveInHierarchy() && image->sprite == button->yellowStarSprite)
        ++stars;
    nlohmann::ordered_json level;
    level["number"] = button->numLevel;
    level["state"] = state;
    level["stars"] = stars;
    levels.push_back(level);
  }
  return levels;
}

// The state of the run. A run of one level prints the fields it always printed; a run of the game adds the
// scene that is showing, and the board's fields only while a level is played.
nlohmann::ordered_json StateJson(const World& world, const BaseScene& active, bool wholeGame) {
  using namespace Brixel::Game::Common;
  nlohmann::ordered_json state;
  if (wholeGame) state["scene"] = active.Marks().ClassName();
  const auto* scene = dynamic_cast<const GameScene*>(&active);
  if (scene) {
    state["level"] = scene->level.id;
    state["width"] = scene->level.width;
    state["height"] = scene->level.height;
    auto cells = nlohmann::ordered_json::array();
    const auto& blockers = scene->Blockers();
    for (size_t i = 0; i < scene->tileEntities.size(); ++i) {
      nlohmann::ordered_json cell;
      GameObject* tile = scene->tileEntities[i];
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
    const auto& game = scene->gameState();
    state["score"] = game.score;
    state["limit"] = scene->CurrentLimit();
    state["limitType"] = std::string(ToString(scene->level.limitType));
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
    state["gameStarted"] = scene->GameStarted();
    state["gameFinished"] = scene->GameFinished();
  }
  auto& settings = Brixel::Core::GameSettings::Instance();
  state["nextLevel"] = settings.NextLevel();
  auto popups = nlohmann::ordered_json::array();
  for (GameObject* popup : OpenPopups(active)) {
    auto* component = popup->GetComponent<PopupComponent>();
    popups.push_back(component ? component->Marks().ClassName() : popup->name);
  }
  state["popups"] = popups;
  auto buttons = nlohmann::ordered_json::array();
  for (GameObject* button : ButtonsOnTop(world, active, wholeGame)) buttons.push_back(button->name);
  state["buttons"] = buttons;
  state["coins"] = settings.NumCoins();
  state["lives"] = settings.NumLives();
  nlohmann::ordered_json boosters;
  for (const auto& e : kBoosterTypeNames) boosters[std::string(e.name)] = settings.GetNumBoosters(e.value);
  state["boosters"] = boosters;
  if (scene) {
    state["stars"] = settings.GetLevelStars(scene->level.id);
    state["bestScore"] = settings.GetLevelScore(scene->level.id);
    state["boosterMode"] = scene->BoosterMode();
    auto hint = nlohmann::ordered_json::array();
    for (const GameObject* block : scene->SuggestedMatchBlocks()) {
      const int index = scene->IndexOf(block);
      if (index >= 0) hint.push_back({index % scene->level.width, index / scene->level.width});
    }
    state["hint"] = hint;
    state["reviveTimes"] = scene->ReviveTimes();
  }
  if (dynamic_cast<const Brixel::Game::Scenes::LevelScene*>(&active)) state["levels"] = LevelsJson(world);
  return state;
}

}  // namespace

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

int RunScript(const ScriptOptions& options, std::istream& standardInput, std::ostream& out,
              std::ostream& err) {
  using Brixel::Core::FileUtils;
  // Without a level the run is the whole game, from the launch on.
  const bool wholeGame = options.levelPath.empty();
  // The level and configuration, read with the same strict reader as the game's resources.
  std::string levelResource;
  try {
    if (!options.configPath.empty()) {
      std::string text = FileUtils::ReadFile(options.configPath);
      FileUtils::ParseJsonText<Brixel::Game::Common::GameConfiguration>(text,
                                                                        PrintableText(options.configPath));
      Resources::OverrideText(std::string(Brixel::Core::PuzzleMatchManager::kGameConfigurationPath), text);
    }
    if (!wholeGame) {
      std::string text = FileUtils::ReadFile(options.levelPath);
      Level level = FileUtils::ParseJsonText<Level>(text, PrintableText(options.levelPath));
      levelResource = "Levels/" + std::to_string(level.id);
      Resources::OverrideText(levelResource, text);
    }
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
  auto calendar = std::make_shared<ManualClock>();
  CalendarClock::SetCurrent(calendar);
  auto& analytics = Sdk::AnalyticsSdk::Instance();
  analytics.SetEventsFile(
      options.eventsFile.empty() ? std::filesystem::path() : std::filesystem::path(options.eventsFile),
      /*truncate=*/true);

  int status = 0;
  {
    HeadlessBackend backend(width, height);
    World world(options.seed);
    // Buttons block presses until a moment of their world's clock; an earlier run's block is not this one's.
    AnimatedButton::ResetInputBlock();
    world.SetBackend(&backend);
    InstallRenderSystem(world);
    UiSystem& ui = InstallUiSystem(world);
    InstallAudioSystem(world);
    // Scripted ads answer nothing on their own, so a run never depends on a worker thread's timing.
    Sdk::Ads::ScriptedAds& ads = Sdk::Ads::InstallScriptedAds(world);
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

    // One frame of the run. Full-screen ads are always there to be shown; how each ends is scripted by the
    // ads lines, and one with none scripted is watched to the end.
    auto frame = [&] {
      using Sdk::Ads::AdKind;
      for (AdKind kind :
           {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::AppOpen})
        while (ads.WaitingLoads(kind) > 0) ads.FillNextLoad(kind);
      world.Step();
      if (const auto shown = ads.ShownKind()) {
        if (*shown == AdKind::Rewarded || *shown == AdKind::RewardedInterstitial)
          ads.GrantReward(Sdk::Ads::AdsService::Find(world)->Settings().reward);
        ads.Close();
      }
    };
    auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) frame();
    };
    // As many frames as World::Advance takes for the same time.
    auto advance = [&](double seconds) {
      if (seconds > 0) frames(static_cast<int>(std::ceil(seconds / World::kFixedStep - 1e-6)));
    };

    // Waits until a change of scenes has ended: the fade is over and the new scene has had its first frame.
    auto awaitScene = [&] {
      for (int i = 0; i < kSceneChangeLimit / World::kFixedStep; ++i) {
        if (!Brixel::Game::Scenes::Transition::canvasObject.Get() && ActiveScene(world)) break;
        frame();
      }
      frame();
    };
    // Waits until no full-screen ad the game asked for is still to give its result.
    auto awaitAd = [&] {
      for (int i = 0; AdShowInProgress() && i < kAdResultLimit / World::kFixedStep; ++i) frame();
    };

    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    world.Step();  // the launch scene is built: the manager registers analytics
    Orvane::Analytics::FirebaseApp::Instance().WaitUntilReady(kAnalyticsReadyWait);
    // A run of one level follows its game scene; a run of the game whichever scene is showing.
    Handle<BaseScene> sceneRef;
    if (wholeGame) {
      awaitScene();  // the launch moves on to the home screen
      if (BaseScene* scene = ActiveScene(world)) {
        sceneRef = scene->Ref<BaseScene>();
      } else {
        err << "the home screen did not open\n";
        status = kLoadFailed;
      }
    } else {
      if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance()) {
        Level level = Brixel::Core::FileUtils::LoadJsonFile<Level>(levelResource);
        manager->lastSelectedLevel = level.id;
      }
      frames(2);  // the launch moves on; the game scene is built and starts
      if (GameScene* scene = world.FindObjectOfType<GameScene>()) {
        sceneRef = scene->Ref<BaseScene>();
        // The goals popup's template loads on a later frame: the script starts with it open.
        for (int i = 0;
             options.goalsPopup && i < kQuietFrames && OpenPopups(*scene).empty() && !scene->GameStarted();
             ++i)
          frame();
      } else {
        err << "the game scene did not open\n";
        status = kLoadFailed;
      }
    }
    auto current = [&]() -> BaseScene* { return wholeGame ? ActiveScene(world) : sceneRef.Get(); };
    auto fail = [&](const ScriptCommand& command, const std::string& why) {
      err << scriptName << ":" << command.line << ": " << why << "\n";
      status = kScriptFailed;
    };
    for (const auto& command : commands) {
      if (status != 0) break;
      BaseScene* scene = current();
      if (!scene) {
        fail(command, wholeGame ? "no scene is showing" : "the game scene has closed");
        break;
      }
      auto* game = dynamic_cast<GameScene*>(scene);
      switch (command.kind) {
        case ScriptCommand::Kind::Tap: {
          if (!game) {
            fail(command, "there is no board to tap: the " + scene->Marks().ClassName() + " is showing");
            break;
          }
          const int w = game->level.width, h = game->level.height;
          if (command.x >= w || command.y >= h) {
            fail(command, "cell (" + std::to_string(command.x) + ", " + std::to_string(command.y) +
                              ") is outside the " + std::to_string(w) + " x " + std::to_string(h) + " board");
            break;
          }
          Vec2 cell = game->tilePositions[static_cast<size_t>(command.x + command.y * w)];
          Vec3 screen = Camera::Main(world)->WorldToScreenPoint({cell.x, cell.y, 0});
          // The backend takes top-left screen coordinates; a tap spans a press frame and a release frame.
          backend.PushTap(screen.x, static_cast<float>(world.ScreenHeight()) - screen.y);
          frames(2);
          break;
        }
        case ScriptCommand::Kind::Press: {
          // A player's next press waits until the buttons take presses again.
          for (int i = 0;
               AnimatedButton::InputBlocked() && i <= AnimatedButton::kBlockTime / World::kFixedStep; ++i)
            frame();
          GameObject* button = nullptr;
          std::string names;
          for (GameObject* candidate : ButtonsOnTop(world, *scene, wholeGame)) {
            if (!button && candidate->name == command.name) button = candidate;
            names += (names.empty() ? "" : ", ") + PrintableText(candidate->name, 80);
          }
          if (!button) {
            const std::string where = OpenPopups(*scene).empty() ? "in the scene" : "in the topmost popup";
            fail(command, "there is no button " + QuotedText(command.name, 80) + " to press " + where + " (" +
                              (names.empty() ? "none is there" : "there are " + names) + ")");
            break;
          }
          const ScreenRect rect = button->GetComponent<RectTransform>()->GetScreenRect();
          const float x = rect.x + rect.w / 2, y = rect.y + rect.h / 2;
          // A popup that has just closed still darkens the screen for a moment, and a press would land on
          // its panel: in the game a player waits until the button can be reached.
          const auto reached = [&] {
            for (const GameObject* hit = ui.RaycastTop({x, y}); hit; hit = hit->Parent())
              if (hit == button) return true;
            return false;
          };
          for (int i = 0; wholeGame && !reached() && i < kPressReachLimit / World::kFixedStep; ++i) frame();
          const int loads = world.SceneLoadCount();
          backend.PushTap(x, y);
          frames(2);
          // The button's listeners run after its press animation has begun; an ad it asked for ends first.
          advance(AnimatedButton::kClickDelay);
          frame();
          awaitAd();
          // A press that changes scenes is done once the new scene shows.
          if (wholeGame &&
              (Brixel::Game::Scenes::Transition::canvasObject.Get() || world.SceneLoadCount() != loads))
            awaitScene();
          break;
        }
        case ScriptCommand::Kind::Wait:
          advance(command.seconds);
          break;
        case ScriptCommand::Kind::Background:
          // Leaving and coming back as the desktop and mobile backends report it: focus goes before the
          // pause, and comes back after it. No game time passes meanwhile, only calendar time.
          backend.PushFocus(false);
          backend.PushPause(true);
          frame();
          calendar->AdvanceSeconds(command.seconds);
          backend.PushPause(false);
          backend.PushFocus(true);
          frame();
          awaitAd();
          break;
        case ScriptCommand::Kind::Ads: {
          using Sdk::Ads::ShowOutcome;
          switch (command.adEnd) {
            case ScriptCommand::AdEnd::Watch:
              ads.EndNextShow(ShowOutcome::Watch);
              break;
            case ScriptCommand::AdEnd::Close:
              ads.EndNextShow(ShowOutcome::Close);
              break;
            case ScriptCommand::AdEnd::Fail:
              ads.EndNextShow(ShowOutcome::Fail);
              break;
          }
          break;
        }
        case ScriptCommand::Kind::Set: {
          auto& settings = Brixel::Core::GameSettings::Instance();
          auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
          switch (command.value) {
            case ScriptCommand::Value::Coins: {
              // Through the coin system, so that every coin display hears of the new balance.
              const int now = settings.NumCoins();
              if (manager && manager->coinsSystem) {
                if (command.amount >= now)
                  manager->coinsSystem->BuyCoins(command.amount - now);
                else
                  manager->coinsSystem->SpendCoins(now - command.amount);
              } else {
                settings.SetNumCoins(command.amount);
              }
              break;
            }
            case ScriptCommand::Value::Lives: {
              const int cap = manager ? manager->gameConfig.maxLives : 0;
              if (command.amount > cap) {
                fail(command, "set lives " + std::to_string(command.amount) + ": at most " +
                                  std::to_string(cap) + " lives, the configuration's maxLives");
                break;
              }
              settings.SetNumLives(command.amount);
              // The countdown to the next life runs exactly while lives are missing.
              if (auto* lives = manager ? manager->livesSystem : nullptr) {
                if (command.amount >= cap)
                  lives->StopCountdown();
                else if (!lives->RunningCountdown())
                  lives->CheckLives();
              }
              break;
            }
            case ScriptCommand::Value::Booster:
              settings.SetNumBoosters(command.booster, command.amount);
              if (game) game->SetPurchasableBoostersData();
              break;
          }
          break;
        }
        case ScriptCommand::Kind::Shot: {
          std::error_code ec;
          if (std::filesystem::is_directory(command.name, ec) || !backend.SaveScreenshot(command.name)) {
            fail(command, QuotedText(command.name, 200) + " cannot be written");
            break;
          }
          break;
        }
        case ScriptCommand::Kind::Dump:
          out << StateJson(world, *scene, wholeGame).dump() << "\n";
          break;
      }
    }
    const std::string closed = wholeGame ? "no scene is showing" : "the game scene has closed";
    if (status == 0 && wholeGame) {
      BaseScene* scene = current();
      sceneRef = scene ? scene->Ref<BaseScene>() : Handle<BaseScene>();
    }
    if (status == 0 && !sceneRef.Get()) {
      err << scriptName << ": " << closed << "\n";
      status = kScriptFailed;
    }
    if (status == 0) {
      BaseScene* scene = sceneRef.Get();
      auto* game = dynamic_cast<GameScene*>(scene);
      double settled = 0;
      while (game && game->PendingGravityRoutines() > 0 && settled < kSettleLimit) {
        frame();
        settled += World::kFixedStep;
      }
      // A popup that is open or about to open runs its own timed steps: an auto-closing one closes, one the
      // level's end leads to opens. The wait ends once nothing is pending for a few frames.
      auto pending = [&] {
        return (game && (game->PendingGravityRoutines() > 0 || game->PendingPopupRoutines() > 0)) ||
               PopupRoutinesRunning(world, *scene) || AdShowInProgress() ||
               (wholeGame && Brixel::Game::Scenes::Transition::canvasObject.Get());
      };
      if (pending() || !OpenPopups(*scene).empty()) {
        double waited = 0;
        int quiet = 0;
        while (waited < kPopupSettleLimit && sceneRef.Get()) {
          quiet = pending() ? 0 : quiet + 1;
          if (quiet > kQuietFrames) break;
          frame();
          waited += World::kFixedStep;
        }
      }
      // In the game, where a popup's end led to another scene, that scene is the one to show.
      if (wholeGame && !sceneRef.Get()) {
        awaitScene();
        if (BaseScene* next = current()) sceneRef = next->Ref<BaseScene>();
      }
      if (BaseScene* shown = sceneRef.Get()) {
        out << StateJson(world, *shown, wholeGame).dump() << "\n";
      } else {
        err << scriptName << ": " << closed << "\n";
        status = kScriptFailed;
      }
    }
    world.SetBackend(nullptr);
  }
  store->Flush();
  KeyValueStore::SetCurrent(nullptr);
  Resources::ClearOverrides();
  return status;
}

}  // namespace Brixel::App
