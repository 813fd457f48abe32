// The win and the lose popup: level, score, the goals' final marks, replay.
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class EndGamePopup : public Popup {
 public:
  ORVANE_MARKS(EndGamePopup, Popup, Scenes::CategoryAttribute{"popup_end_game"})

  Brixel::Engine::Text* levelText = nullptr;
  Brixel::Engine::Text* scoreText = nullptr;

  void SetLevel(int level);
  void SetScore(int score);
  // Copies the head-up display's goal items under group, each with its completion mark.
  void SetGoals(Brixel::Engine::GameObject* group);
};

class WinPopup : public EndGamePopup {
 public:
  ORVANE_MARKS(WinPopup, EndGamePopup, Scenes::CategoryAttribute{"popup_win"},
               Scenes::BannerAdAttribute{Scenes::BannerSize::Banner})
  static constexpr const char* kTemplate = "Popups/WinPopup";

  void SetStars(int stars);
};

class LosePopup : public EndGamePopup {
 public:
  ORVANE_MARKS(LosePopup, EndGamePopup, Scenes::CategoryAttribute{"popup_lose"},
               Scenes::BannerAdAttribute{Scenes::BannerSize::Banner})
  static constexpr const char* kTemplate = "Popups/LosePopup";
};

}  // namespace Brixel::Game::Popups
