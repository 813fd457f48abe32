// The win and the lose popup: level, score, the goals' final marks, replay, and the way back to the map.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"
#include "screens/popups/UiParticles.h"

namespace Brixel::Game::Popups {

class EndGamePopup : public Popup {
 public:
  ORVANE_MARKS(EndGamePopup, Popup, Scenes::CategoryAttribute{"popup_end_game"})

  Brixel::Engine::Text* levelText = nullptr;
  Brixel::Engine::Text* scoreText = nullptr;
  // Holds the copies of the head-up display's goal items.
  Brixel::Engine::GameObject* goalGroup = nullptr;
  // Template path of a goal item, the same the head-up display uses.
  std::string goalItemTemplate;
  // The items are made for the dark head-up display; on the popup's light panel their numbers take this
  // colour.
  Brixel::Engine::Color goalAmountColor = Brixel::Engine::Color::White();

  void SetLevel(int level);
  void SetScore(int score);
  // Copies the head-up display's goal items under group, each with its completion mark.
  void SetGoals(Brixel::Engine::GameObject* group);

  void OnReplayButtonPressed();
  // Leaves the level for the map.
  void OnMapButtonPressed();

  // Reports the level's end when opened over a game scene.
  void Start() override;
};

class WinPopup : public EndGamePopup {
 public:
  ORVANE_MARKS(WinPopup, EndGamePopup, Scenes::CategoryAttribute{"popup_win"},
               Scenes::BannerAdAttribute{Scenes::BannerSize::Banner})
  static constexpr const char* kTemplate = "Popups/WinPopup";
  // The rewarded ad that doubles the win's coins is asked for under this category.
  static constexpr const char* kRewardedAdCategory = "popup_end_game";
  // Earned stars pop one after the other, this far apart, with their effects (the template's timing).
  static constexpr float kStarStep = 0.3f;
  // The animator state of a star's pop.
  static constexpr const char* kStarEarnedState = "Earned";

  Brixel::Engine::Image* star1 = nullptr;
  Brixel::Engine::Image* star2 = nullptr;
  Brixel::Engine::Image* star3 = nullptr;
  Orvane::GUI::UiParticles* star1Particles = nullptr;
  Orvane::GUI::UiParticles* star1WhiteParticles = nullptr;
  Orvane::GUI::UiParticles* star2Particles = nullptr;
  Orvane::GUI::UiParticles* star2WhiteParticles = nullptr;
  Orvane::GUI::UiParticles* star3Particles = nullptr;
  Orvane::GUI::UiParticles* star3WhiteParticles = nullptr;
  // The picture of a star not earned.
  std::string disabledStarSprite;
  Orvane::GUI::UiParticles* coinParticles = nullptr;
  Orvane::GUI::AnimatedButton* rewardedAdButton = nullptr;
  // Shows the rewarded-ad button's picture, enabled until the reward has been earned.
  Orvane::GUI::SpriteSwapper* rewardedAdButtonSwapper = nullptr;
  Brixel::Engine::Text* rewardedAmountText = nullptr;

  // stars 0 to 3: the stars from index stars on show the disabled picture without effects.
  void SetStars(int stars);
  // The rewarded-ad button: asks for the ad; a watched one pays the reward, any other result tells the
  // player.
  void OnRewardedAdButtonPressed();
  // The ad was watched to the end: the win's coins are paid once more.
  void OnRewardReceived();

  int RewardCoins() const { return _rewardCoins; }

  void Start() override;

 private:
  int _rewardCoins = 0;
  bool _rewardReceived = false;
};

class LosePopup : public EndGamePopup {
 public:
  ORVANE_MARKS(LosePopup, EndGamePopup, Scenes::CategoryAttribute{"popup_lose"},
               Scenes::BannerAdAttribute{Scenes::BannerSize::Banner})
  static constexpr const char* kTemplate = "Popups/LosePopup";
};

}  // namespace Brixel::Game::Popups
