// A game scene with its popup templates, analytics recorded, and optionally the ad manager over scripted
// ads: opens popups and presses their buttons by object name, as a player (or a script) does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EventRecorder.h"
#include "GameHarness.h"
#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "game/popups/GamePopups.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/ui/PointerEvents.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"

namespace BrixelTest {

// The board configuration with the prices of the design's examples.
inline constexpr const char* kPopupConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50,
  "numExtraMoves": 5, "extraMovesCost": 90, "numExtraTime": 15, "extraTimeCost": 120,
  "rewardedAdCoins": 25, "defaultTileScore": 10, "defaultZoomLevel": 1.35
})";

// Two moves' worth of pairs; the score goal is out of reach unless a test lowers it.
inline LevelLayout PopupLevel(int id = 1, int limit = 1, const char* limitType = "Moves") {
  LevelLayout def;
  def.id = id;
  def.rows = {"1 1 2 2", "3 4 3 4"};
  def.limit = limit;
  def.limitType = limitType;
  return def;
}

class PopupFixture {
 public:
  // The end of a move's gravity (0.7 s), the popup's delay (0.75 s), the praise text (1.5 s) and the open.
  static constexpr double kUntilOutOfLimitPopup = 3.2;
  // A won level's popup: the end of the move and the popup's delay.
  static constexpr double kUntilWinPopup = 1.8;

  explicit PopupFixture(const LevelLayout& def, bool withAds = false, bool withSound = false)
      : game(std::make_unique<GameHarness>(def, kPopupConfiguration, 0, 11, withSound)) {
    // The manager's start registered the analytics service; the recorder takes its place.
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
    events = std::make_shared<EventRecorder>();
    Orvane::Analytics::AnalyticsManager::Register(events);
    Orvane::GUI::AnimatedButton::ResetInputBlock();
    if (withSound)
      for (auto id : {Brixel::Core::SoundId::Button, Brixel::Core::SoundId::CoinsPopButton,
                      Brixel::Core::SoundId::BuyPopButton})
        Brixel::Core::SoundManager::Instance->AddSounds(
            {Brixel::Engine::AudioClip::Create(Brixel::Core::SoundClipPath(id), 0.2f)});
    if (withAds) {
      ads = &Brixel::Engine::Sdk::Ads::InstallScriptedAds(*game->world);
      ads->SetDefaultLoadOutcome(Brixel::Engine::Sdk::Ads::LoadOutcome::Fill);
      game->world->Find("__app")->AddComponent<Orvane::Ads::AdManager>();
      game->world->RunFrames(3);  // the SDK starts and the full-screen ads load
    }
  }
  ~PopupFixture() { Orvane::Analytics::AnalyticsManager::ResetForTesting(); }

  Brixel::Engine::World& World() { return *game->world; }
  Brixel::Game::Scenes::GameScene* Scene() { return game->scene; }

  // Opens a popup over the game scene as the scene does, and runs its first frames.
  template <typename T>
  T* Open(const char* name, std::function<void(T*)> setup = {}) {
    T* opened = nullptr;
    Scene()->OpenPopup<T>(name, [&opened, setup](T* p) {
      opened = p;
      if (setup) setup(p);
    });
    World().RunFrames(2);
    return opened;
  }

  // The topmost open popup of type T, or null.
  template <typename T>
  T* Top() {
    for (auto it = Scene()->CurrentPopups.rbegin(); it != Scene()->CurrentPopups.rend(); ++it)
      if (auto* object = it->Get())
        if (auto* popup = object->GetComponent<T>()) return popup;
    return nullptr;
  }
  size_t OpenPopups() const { return game->scene->CurrentPopups.size(); }

  // The first object of that name under root, depth first (inactive ones too).
  static Brixel::Engine::GameObject* FindNamed(Brixel::Engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto* child : root->Children()) {
      if (child->name == name) return child;
      if (auto* found = FindNamed(child, name)) return found;
    }
    return nullptr;
  }

  // Clicks the popup's button of that name and lets its listeners run (0.1 s after the press). Fails the
  // test when no such button is on screen.
  void Press(Brixel::Game::Popups::Popup* popup, const std::string& button) {
    ASSERT_NE(popup, nullptr) << "no popup to press " << button << " on";
    Brixel::Engine::GameObject* object = FindNamed(popup->gameObject, button);
    ASSERT_NE(object, nullptr) << button;
    ASSERT_TRUE(object->ActiveInHierarchy()) << button << " is hidden";
    Brixel::Engine::ExecuteClick(object);
    game->Advance(Orvane::GUI::AnimatedButton::kClickDelay + 0.02);
    // The next press of a test is a separate one, however soon it comes.
    Orvane::GUI::AnimatedButton::ResetInputBlock();
  }

  // Taps the centre of the popup's button of that name through the real input path (press and release
  // frames), then lets its listeners run.
  void Tap(Brixel::Game::Popups::Popup* popup, const std::string& button) {
    ASSERT_NE(popup, nullptr) << "no popup to tap " << button << " on";
    Brixel::Engine::GameObject* object = FindNamed(popup->gameObject, button);
    ASSERT_NE(object, nullptr) << button;
    const Brixel::Engine::ScreenRect r =
        object->GetComponent<Brixel::Engine::RectTransform>()->GetScreenRect();
    game->TapScreen(r.x + r.w / 2, r.y + r.h / 2);
    game->Advance(Orvane::GUI::AnimatedButton::kClickDelay);
    Orvane::GUI::AnimatedButton::ResetInputBlock();
  }

  // Plays the level's one move, which uses up its limit, and waits for the out-of-limit popup.
  void RunOutOfMoves() {
    game->Tap(0, 0);
    game->Advance(kUntilOutOfLimitPopup);
  }

  std::unique_ptr<GameHarness> game;
  std::shared_ptr<EventRecorder> events;
  Brixel::Engine::Sdk::Ads::ScriptedAds* ads = nullptr;
};

}  // namespace BrixelTest
