// The scripted run: frames, taps and presses as a player makes them, waits, and the state as JSON.
#include "flow/ScriptSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "ads/AdManager.h"
#include "analytics/FirebaseApp.h"
#include "base/PrintableText.h"
#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "platform/render/Camera.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "progress/CoinsSystem.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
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
  return ads && ads->FullScreenAdInProgress();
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

// The part of a control that shows: its rectangle cut by the masks above it (a scroll view's), or none when
// nothing of it shows.
std::optional<ScreenRect> VisibleRect(const GameObject* object) {
  ScreenRect rect = object->GetComponent<RectTransform>()->GetScreenRect();
  for (const GameObject* o = object->Parent(); o; o = o->Parent())
    if (const auto* mask = o->GetComponent<RectMask2D>(); mask && mask->IsActiveAndEnabled())
      rect = rect.Intersect(o->GetComponent<RectTransform>()->GetScreenRect());
  if (!(rect.w > 0 && rect.h > 0)) return std::nullopt;
  return rect;
}

nlohmann::ordered_json RectJson(const ScreenRect& r) {
  return nlohmann::ordered_json::array({r.x, r.y, r.w, r.h});
}

// Each control a player can press now and that shows (some of it inside the masks above it), with the part
// that shows, in window pixels.
nlohmann::ordered_json ControlsJson(const World& world, const BaseScene& scene) {
  auto controls = nlohmann::ordered_json::array();
  for (GameObject* button : ButtonsOnTop(world, scene, false))
    if (const auto rect = VisibleRect(button)) {
      nlohmann::ordered_json control;
      control["name"] = button->name;
      control["rect"] = RectJson(*rect);
      controls.push_back(control);
    }
  return controls;
}

// The banner on the screen, in window pixels, or null.
nlohmann::ordered_json BannerJson(const World& world) {
  if (const auto* ads = Sdk::Ads::AdsService::Find(world))
    for (const auto& banner : ads->VisibleBanners())
      return RectJson(banner->PlaceOn(world.ScreenWidth(), world.ScreenHeight()));
  return nullptr;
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

// What a cell of the board holds: the kind of its block or booster, or null.
nlohmann::ordered_json TileJson(const GameObject* tile) {
  using namespace Brixel::Game::Common;
  if (!tile) return nullptr;
  if (const auto* block = tile->GetComponent<Block>()) return std::string(ToString(block->type));
  if (const auto* booster = tile->GetComponent<Booster>()) return std::string(ToString(booster->type));
  return nullptr;
}

// Each cell of the board: its tile and the kinds of the overlays on it.
nlohmann::ordered_json CellsJson(const GameScene& scene) {
  using namespace Brixel::Game::Common;
  auto cells = nlohmann::ordered_json::array();
  const auto& blockers = scene.Blockers();
  for (size_t i = 0; i < scene.tileEntities.size(); ++i) {
    nlohmann::ordered_json cell;
    cell["tile"] = TileJson(scene.tileEntities[i]);
    auto list = nlohmann::ordered_json::array();
    if (i < blockers.size() && blockers[i])
      for (GameObject* overlay : *blockers[i])
        if (auto* b = overlay ? overlay->GetComponent<Blocker>() : nullptr)
          list.push_back(std::string(ToString(b->type)));
    cell["blockers"] = list;
    cells.push_back(cell);
  }
  return cells;
}

// How many of each kind of the table were collected, 0 for those none were.
template <typename Names, typename Counts>
nlohmann::ordered_json CountsJson(const Names& names, const Counts& counts) {
  nlohmann::ordered_json json;
  for (const auto& e : names) {
    auto it = counts.find(e.value);
    json[std::string(e.name)] = it == counts.end() ? 0 : it->second;
  }
  return json;
}

// The board and the play of the level so far.
void AddBoard(nlohmann::ordered_json& state, const GameScene& scene) {
  using namespace Brixel::Game::Common;
  state["level"] = scene.level.id;
  state["width"] = scene.level.width;
  state["height"] = scene.level.height;
  state["cells"] = CellsJson(scene);
  const auto& game = scene.gameState();
  state["score"] = game.score;
  state["limit"] = scene.CurrentLimit();
  state["limitType"] = std::string(ToString(scene.level.limitType));
  state["collectedBlocks"] = CountsJson(kBlockTypeNames, game.collectedBlocks);
  state["collectedBlockers"] = CountsJson(kBlockerTypeNames, game.collectedBlockers);
  state["gameStarted"] = scene.GameStarted();
  state["gameFinished"] = scene.GameFinished();
}

// The level's saved record, the booster being placed, the hint's cells and the continues taken.
void AddLevel(nlohmann::ordered_json& state, const GameScene& scene) {
  const auto& settings = Brixel::Core::GameSettings::Instance();
  state["stars"] = settings.GetLevelStars(scene.level.id);
  state["bestScore"] = settings.GetLevelScore(scene.level.id);
  state["boosterMode"] = scene.BoosterMode();
  auto hint = nlohmann::ordered_json::array();
  if (const auto* round = scene.Round())
    for (int index : round->Hint()) hint.push_back({index % scene.level.width, index / scene.level.width});
  state["hint"] = hint;
  state["reviveTimes"] = scene.Round() ? scene.Round()->ReviveTimes() : 0;
}

// The player's progress and what is on top of the scene: its open popups and the buttons to press.
void AddPlayer(nlohmann::ordered_json& state, const World& world, const BaseScene& active, bool wholeGame) {
  using namespace Brixel::Game::Common;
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
}

// The state of the run. A run of one level prints the fields it always printed; a run of the game adds the
// scene that is showing, and the board's fields only while a level is played.
nlohmann::ordered_json StateJson(const World& world, const BaseScene& active, bool wholeGame) {
  nlohmann::ordered_json state;
  if (wholeGame) state["scene"] = active.Marks().ClassName();
  const auto* scene = dynamic_cast<const GameScene*>(&active);
  if (scene) AddBoard(state, *scene);
  AddPlayer(state, world, active, wholeGame);
  if (scene) AddLevel(state, *scene);
  if (dynamic_cast<const Brixel::Game::Scenes::LevelScene*>(&active)) state["levels"] = LevelsJson(world);
  state["controls"] = ControlsJson(world, active);
  state["banner"] = BannerJson(world);
  return state;
}

}  // namespace

ScriptSession::ScriptSession(World& world, InputQueue& input, ScriptSetup setup)
    : _world(world), _input(input), _setup(std::move(setup)) {}

// One frame of the run. With scripted ads, every ad loads at once: banners show where the window shows
// them, and full-screen ads are always there to be shown; how each of those ends is scripted by the ads
// lines, and one with none scripted is watched to the end.
void ScriptSession::Frame() {
  using Sdk::Ads::AdKind;
  Sdk::Ads::ScriptedAds* ads = _setup.ads;
  if (ads)
    while (ads->WaitingLoads() > 0) ads->FillNextLoad();
  _world.Step();
  if (!ads) return;
  // An ad scripted to stay on screen ends by itself once its time is over.
  if (ads->HoldsShown()) return;
  if (const auto shown = ads->ShownKind()) {
    if (*shown == AdKind::Rewarded || *shown == AdKind::RewardedInterstitial)
      ads->GrantReward(Sdk::Ads::AdsService::Find(_world)->Settings().reward);
    ads->Close();
  }
}

void ScriptSession::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// As many frames as World::Advance takes for the same time.
void ScriptSession::Advance(double seconds) {
  if (seconds > 0) Frames(static_cast<int>(std::ceil(seconds / World::kFixedStep - 1e-6)));
}

// Waits until a change of scenes has ended: the fade is over and the new scene has had its first frame.
void ScriptSession::AwaitScene() {
  for (int i = 0; i < kSceneChangeLimit / World::kFixedStep; ++i) {
    if (!Brixel::Game::Scenes::Transition::canvasObject.Get() && ActiveScene(_world)) break;
    Frame();
  }
  Frame();
}

// Waits until no full-screen ad the game asked for is still to give its result.
void ScriptSession::AwaitAd() {
  // An ad scripted to stay on screen is waited out too.
  const double limit = kAdResultLimit + _adSeconds;
  for (int i = 0; AdShowInProgress() && i < limit / World::kFixedStep; ++i) Frame();
}

// A run of one level follows its game scene; a run of the game whichever scene is showing.
BaseScene* ScriptSession::Current() const {
  return _setup.wholeGame ? ActiveScene(_world) : _sceneRef.Get();
}

int ScriptSession::Start(std::ostream& err) {
  _world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
  _world.Step();  // the launch scene is built: the manager registers analytics
  Orvane::Analytics::FirebaseApp::Instance().WaitUntilReady(kAnalyticsReadyWait);
  if (_setup.wholeGame) {
    AwaitScene();  // the launch moves on to the home screen
    if (BaseScene* scene = ActiveScene(_world)) {
      _sceneRef = scene->Ref<BaseScene>();
      return 0;
    }
    err << "the home screen did not open\n";
    return kScriptLoadFailed;
  }
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance()) {
    Level level = Brixel::Core::FileUtils::LoadJsonFile<Level>(_setup.levelResource);
    manager->lastSelectedLevel = level.id;
  }
  Frames(2);  // the launch moves on; the game scene is built and starts
  GameScene* scene = _world.FindObjectOfType<GameScene>();
  if (!scene) {
    err << "the game scene did not open\n";
    return kScriptLoadFailed;
  }
  _sceneRef = scene->Ref<BaseScene>();
  // The goals popup's template loads on a later frame: the script starts with it open.
  for (int i = 0;
       _setup.goalsPopup && i < kQuietFrames && OpenPopups(*scene).empty() && !scene->GameStarted(); ++i)
    Frame();
  return 0;
}

std::optional<Vec2> ScriptSession::CellPoint(int x, int y) const {
  auto* game = dynamic_cast<GameScene*>(Current());
  if (!game || x < 0 || y < 0 || x >= game->level.width || y >= game->level.height) return std::nullopt;
  const Vec2 cell = game->tilePositions[static_cast<size_t>(x + y * game->level.width)];
  const Vec3 screen = Camera::Main(_world)->WorldToScreenPoint({cell.x, cell.y, 0});
  // Screen points of the camera have their origin at the bottom; the backends' at the top.
  return Vec2{screen.x, static_cast<float>(_world.ScreenHeight()) - screen.y};
}

std::optional<Vec2> ScriptSession::ButtonPoint(const std::string& name) const {
  BaseScene* scene = Current();
  if (!scene) return std::nullopt;
  for (GameObject* candidate : ButtonsOnTop(_world, *scene, _setup.wholeGame))
    if (candidate->name == name) {
      const ScreenRect rect = candidate->GetComponent<RectTransform>()->GetScreenRect();
      return Vec2{rect.x + rect.w / 2, rect.y + rect.h / 2};
    }
  return std::nullopt;
}

std::optional<std::string> ScriptSession::State() const {
  BaseScene* scene = Current();
  if (!scene) return std::nullopt;
  return StateJson(_world, *scene, _setup.wholeGame).dump();
}

std::string ScriptSession::NoScene() const {
  return _setup.wholeGame ? "no scene is showing" : "the game scene has closed";
}

ScriptSession::Runner ScriptSession::RunnerOf(ScriptCommand::Kind kind) {
  using Kind = ScriptCommand::Kind;
  // One row per command of the script, in the order of its kinds.
  static constexpr std::pair<Kind, Runner> kRunners[] = {
      {Kind::Tap, &ScriptSession::Tap},      {Kind::Press, &ScriptSession::Press},
      {Kind::Key, &ScriptSession::PressKey}, {Kind::Wheel, &ScriptSession::Wheel},
      {Kind::Wait, &ScriptSession::Wait},    {Kind::Background, &ScriptSession::Background},
      {Kind::Ads, &ScriptSession::Ads},      {Kind::Set, &ScriptSession::Set},
      {Kind::Shot, &ScriptSession::Shot},    {Kind::Dump, &ScriptSession::Dump},
  };
  static_assert(std::size(kRunners) == ScriptCommand::kKinds, "a row for every kind of command");
  static_assert(
      [] {
        for (std::size_t i = 0; i < std::size(kRunners); ++i)
          if (static_cast<std::size_t>(kRunners[i].first) != i) return false;
        return true;
      }(),
      "the rows in the order of the kinds");
  return kRunners[static_cast<std::size_t>(kind)].second;
}

int ScriptSession::Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName,
                       std::ostream& out, std::ostream& err) {
  for (const auto& command : commands) {
    BaseScene* scene = Current();
    const std::string why = scene ? (this->*RunnerOf(command.kind))({command, *scene, out}) : NoScene();
    if (!why.empty()) {
      err << scriptName << ":" << command.line << ": " << why << "\n";
      return kScriptFailed;
    }
  }
  return 0;
}

std::string ScriptSession::Tap(const Step& step) {
  const auto* game = dynamic_cast<const GameScene*>(&step.scene);
  if (!game) return "there is no board to tap: the " + step.scene.Marks().ClassName() + " is showing";
  const ScriptCommand& command = step.command;
  const auto point = CellPoint(command.x, command.y);
  if (!point)
    return "cell (" + std::to_string(command.x) + ", " + std::to_string(command.y) + ") is outside the " +
           std::to_string(game->level.width) + " x " + std::to_string(game->level.height) + " board";
  // A tap spans a press frame and a release frame.
  _input.PushTap(point->x, point->y);
  Frames(2);
  return {};
}

std::string ScriptSession::Press(const Step& step) {
  AwaitButtons();
  const std::string& name = step.command.name;
  GameObject* button = nullptr;
  std::string names;
  for (GameObject* candidate : ButtonsOnTop(_world, step.scene, _setup.wholeGame)) {
    if (!button && candidate->name == name) button = candidate;
    names += (names.empty() ? "" : ", ") + PrintableText(candidate->name, 80);
  }
  if (!button) {
    const std::string where = OpenPopups(step.scene).empty() ? "in the scene" : "in the topmost popup";
    return "there is no button " + QuotedText(name, 80) + " to press " + where + " (" +
           (names.empty() ? "none is there" : "there are " + names) + ")";
  }
  const ScreenRect rect = button->GetComponent<RectTransform>()->GetScreenRect();
  const Vec2 point{rect.x + rect.w / 2, rect.y + rect.h / 2};
  AwaitReach(*button, point);
  const int loads = _world.SceneLoadCount();
  _input.PushTap(point.x, point.y);
  Frames(2);
  SettlePress(loads);
  return {};
}

std::string ScriptSession::PressKey(const Step& step) {
  // The key does what a button of the screen does, so it waits and settles as a press.
  AwaitButtons();
  const int loads = _world.SceneLoadCount();
  _input.PushKey(step.command.key);
  Frame();
  SettlePress(loads);
  return {};
}

std::string ScriptSession::Wheel(const Step& step) {
  // With the pointer in the middle of the window, over the map's levels.
  _input.PushWheel(static_cast<float>(step.command.notches), static_cast<float>(_world.ScreenWidth()) / 2,
                   static_cast<float>(_world.ScreenHeight()) / 2);
  Frames(2);
  return {};
}

std::string ScriptSession::Wait(const Step& step) {
  Advance(step.command.seconds);
  return {};
}

std::string ScriptSession::Background(const Step& step) {
  if (!_setup.calendar) return "background needs a calendar the run moves, and this run has the real one";
  // Leaving and coming back as the desktop and mobile backends report it: focus goes before the pause, and
  // comes back after it. No game time passes meanwhile, only calendar time.
  _input.PushFocus(false);
  _input.PushPause(true);
  Frame();
  _setup.calendar->AdvanceSeconds(step.command.seconds);
  _input.PushPause(false);
  _input.PushFocus(true);
  Frame();
  AwaitAd();
  return {};
}

std::string ScriptSession::Ads(const Step& step) {
  if (!_setup.ads) return "ads lines need the scripted ads, and this run shows the game's own";
  using Sdk::Ads::ShowOutcome;
  const ScriptCommand& command = step.command;
  switch (command.adEnd) {
    case ScriptCommand::AdEnd::Watch:
      _setup.ads->EndNextShow(ShowOutcome::Watch, command.seconds);
      _adSeconds = std::max(_adSeconds, command.seconds);
      break;
    case ScriptCommand::AdEnd::Close:
      _setup.ads->EndNextShow(ShowOutcome::Close, command.seconds);
      _adSeconds = std::max(_adSeconds, command.seconds);
      break;
    case ScriptCommand::AdEnd::Fail:
      _setup.ads->EndNextShow(ShowOutcome::Fail);
      break;
  }
  return {};
}

std::string ScriptSession::Set(const Step& step) {
  const ScriptCommand& command = step.command;
  switch (command.value) {
    case ScriptCommand::Value::Coins:
      SetCoins(command.amount);
      break;
    case ScriptCommand::Value::Lives:
      return SetLives(command.amount);
    case ScriptCommand::Value::Booster:
      Brixel::Core::GameSettings::Instance().SetNumBoosters(command.booster, command.amount);
      if (auto* game = dynamic_cast<GameScene*>(&step.scene)) game->SetPurchasableBoostersData();
      break;
  }
  return {};
}

void ScriptSession::SetCoins(int amount) {
  auto& settings = Brixel::Core::GameSettings::Instance();
  auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
  if (!manager || !manager->coinsSystem) {
    settings.SetNumCoins(amount);
    return;
  }
  // Through the coin system, so that every coin display hears of the new balance.
  const int now = settings.NumCoins();
  if (amount >= now)
    manager->coinsSystem->BuyCoins(amount - now);
  else
    manager->coinsSystem->SpendCoins(now - amount);
}

std::string ScriptSession::SetLives(int amount) {
  auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
  const int cap = manager ? manager->gameConfig.maxLives : 0;
  if (amount > cap)
    return "set lives " + std::to_string(amount) + ": at most " + std::to_string(cap) +
           " lives, the configuration's maxLives";
  Brixel::Core::GameSettings::Instance().SetNumLives(amount);
  // The countdown to the next life runs exactly while lives are missing.
  auto* lives = manager ? manager->livesSystem : nullptr;
  if (!lives) return {};
  if (amount >= cap)
    lives->StopCountdown();
  else if (!lives->RunningCountdown())
    lives->CheckLives();
  return {};
}

std::string ScriptSession::Shot(const Step& step) {
  const std::string& file = step.command.name;
  const std::string problem = _setup.shot ? _setup.shot(file) : "no pictures in this run";
  return problem.empty() ? problem : QuotedText(file, 200) + ": " + problem;
}

std::string ScriptSession::Dump(const Step& step) {
  step.out << StateJson(_world, step.scene, _setup.wholeGame).dump() << "\n";
  return {};
}

// A player's next press waits until the buttons take presses again.
void ScriptSession::AwaitButtons() {
  for (int i = 0; AnimatedButton::InputBlocked() && i <= AnimatedButton::kBlockTime / World::kFixedStep; ++i)
    Frame();
}

// A popup that has just closed still darkens the screen for a moment, and a press would land on its panel:
// in the game a player waits until the button can be reached.
void ScriptSession::AwaitReach(const GameObject& button, Vec2 point) {
  if (!_setup.wholeGame) return;
  const UiSystem* ui = _world.GetSystem<UiSystem>();
  const auto reached = [&] {
    for (const GameObject* hit = ui ? ui->RaycastTop(point) : nullptr; hit; hit = hit->Parent())
      if (hit == &button) return true;
    return false;
  };
  for (int i = 0; !reached() && i < kPressReachLimit / World::kFixedStep; ++i) Frame();
}

// After a press: the listeners run once its animation has begun, an ad they asked for ends first, and a
// press that changes scenes is done once the new scene shows.
void ScriptSession::SettlePress(int loads) {
  Advance(AnimatedButton::kClickDelay);
  Frame();
  AwaitAd();
  if (_setup.wholeGame &&
      (Brixel::Game::Scenes::Transition::canvasObject.Get() || _world.SceneLoadCount() != loads))
    AwaitScene();
}

// Lets the board's falls end.
void ScriptSession::SettleBoard(const GameScene* game) {
  double settled = 0;
  while (game && game->PendingGravityRoutines() > 0 && settled < kSettleLimit) {
    Frame();
    settled += World::kFixedStep;
  }
}

// A popup that is open or about to open runs its own timed steps: an auto-closing one closes, one the
// level's end leads to opens. The wait ends once nothing is pending for a few frames.
void ScriptSession::SettlePopups(const BaseScene& scene, const GameScene* game) {
  const auto pending = [&] {
    return (game && (game->PendingGravityRoutines() > 0 || game->PendingPopupRoutines() > 0)) ||
           PopupRoutinesRunning(_world, scene) || AdShowInProgress() ||
           (_setup.wholeGame && Brixel::Game::Scenes::Transition::canvasObject.Get());
  };
  if (!pending() && OpenPopups(scene).empty()) return;
  double waited = 0;
  int quiet = 0;
  while (waited < kPopupSettleLimit && _sceneRef.Get()) {
    quiet = pending() ? 0 : quiet + 1;
    if (quiet > kQuietFrames) break;
    Frame();
    waited += World::kFixedStep;
  }
}

int ScriptSession::Finish(const std::string& scriptName, std::ostream& out, std::ostream& err) {
  const bool wholeGame = _setup.wholeGame;
  if (wholeGame) {
    BaseScene* scene = Current();
    _sceneRef = scene ? scene->Ref<BaseScene>() : Handle<BaseScene>();
  }
  BaseScene* scene = _sceneRef.Get();
  if (!scene) {
    err << scriptName << ": " << NoScene() << "\n";
    return kScriptFailed;
  }
  const auto* game = dynamic_cast<const GameScene*>(scene);
  SettleBoard(game);
  SettlePopups(*scene, game);
  // In the game, where a popup's end led to another scene, that scene is the one to show.
  if (wholeGame && !_sceneRef.Get()) {
    AwaitScene();
    if (BaseScene* next = Current()) _sceneRef = next->Ref<BaseScene>();
  }
  BaseScene* shown = _sceneRef.Get();
  if (!shown) {
    err << scriptName << ": " << NoScene() << "\n";
    return kScriptFailed;
  }
  out << StateJson(_world, *shown, wholeGame).dump() << "\n";
  return 0;
}

}  // namespace Brixel::App
