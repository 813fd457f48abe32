// The home screen: sound and music switches, settings, the way to the level map, and the notice of a
// saved progress that could not be read.
#pragma once

#include <string>

#include "platform/engine/World.h"
#include "screens/BaseScene.h"
#include "screens/Widgets.h"

namespace Brixel::Game::Scenes {

class HomeScene : public BaseScene {
 public:
  ORVANE_MARKS(HomeScene, BaseScene, CategoryAttribute{"scene_menu"}, BannerAdAttribute{BannerSize::Banner})
  static constexpr const char* kSceneName = "HomeScene";
  static constexpr const char* kSettingsPopup = "Popups/SettingsPopup";
  static constexpr const char* kRatePopup = "Popups/RatePopup";
  static constexpr const char* kStoreProblemTitle = "Saved progress";

  Orvane::GUI::AnimatedButton* soundButton = nullptr;
  Orvane::GUI::AnimatedButton* musicButton = nullptr;
  Orvane::GUI::AnimatedButton* rateButton = nullptr;

  void Awake() override;
  void Start() override;

  // Shows the saved sound and music settings on their buttons.
  void UpdateButtons();
  void OnSettingsButtonPressed();
  void OnSoundButtonPressed();
  void OnMusicButtonPressed();
  void OnRateButtonPressed();

  // The notice about a saved progress that could not be read, in a player's words: what starts afresh and
  // that nothing was deleted. The store's own account, with its file and the reader's message, is in the log.
  static constexpr const char* kStoreProblemText =
      "Your saved progress could not be read, so the game starts afresh: levels, stars, coins and settings "
      "begin from their first values. Your old progress has not been deleted.";

 private:
  // Once per store: returning to the home screen does not repeat the notice.
  void TellStoreProblem();
};

// Registers the scene "HomeScene" (its scene data is in HomeScene.cpp).
void RegisterHomeScene(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Scenes
