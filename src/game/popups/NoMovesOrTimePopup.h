// Shown when a level runs out of moves or time: continue for coins or for a rewarded ad, or give up.
#pragma once

#include "platform/engine/Routine.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"
#include "screens/popups/UiParticles.h"

namespace Brixel::Game::Common {
class Round;
}

namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::Game::Popups {

class NoMovesOrTimePopup : public Popup {
 public:
  ORVANE_MARKS(NoMovesOrTimePopup, Popup, Scenes::CategoryAttribute{"popup_revive"})
  static constexpr const char* kTemplate = "Popups/NoMovesOrTimePopup";
  // The pause between buying a continue (coins flying) and play going on.
  static constexpr float kContinueDelay = 0.3f;
  // Levels before this one give up without an interstitial.
  static constexpr int kFirstLevelWithInterstitial = 5;
  static constexpr const char* kRewardFailedTitle = "Reward Failed!";
  static constexpr const char* kRewardFailedText = "No ad or you have cancelled it. Please try again later.";
  static constexpr const char* kAdErrorWarning = "The ad did not finish due to an error.";

  // Shown on a moves level, and on a time level.
  Brixel::Engine::GameObject* movesGroup = nullptr;
  Brixel::Engine::GameObject* timeGroup = nullptr;
  Brixel::Engine::Text* title1Text = nullptr;
  Brixel::Engine::Text* title2Text = nullptr;
  Brixel::Engine::Text* numExtraMovesText = nullptr;
  Brixel::Engine::Text* costText = nullptr;
  Orvane::GUI::UiParticles* coinParticles = nullptr;
  Brixel::Engine::GameObject* buttonWatch = nullptr;
  Brixel::Engine::GameObject* buttonQuit = nullptr;

  // The scene whose round ran out: how many times it has (1 the first time) and what a continue costs.
  void SetGameScene(Scenes::GameScene* scene, const Common::Round& round);

  void OnBuyButtonPressed();
  void OnWatchButtonPressed();
  void OnExitButtonPressed();

  int Times() const { return _times; }

 private:
  bool TimeLevel() const;
  Brixel::Engine::Routine ContinueAfterPurchase();
  void GiveUp();

  Brixel::Engine::Handle<Scenes::GameScene> _gameScene;
  int _times = 1;
  int _cost = 0;
  // A continue or a give-up is under way (waiting for an ad or for the coins): further presses are ignored.
  bool _leaving = false;
};

}  // namespace Brixel::Game::Popups
