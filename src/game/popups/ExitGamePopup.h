// Confirms leaving a level, which costs a life.
#pragma once

#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class ExitGamePopup : public Popup {
 public:
  ORVANE_MARKS(ExitGamePopup, Popup, Scenes::CategoryAttribute{"popup_exit"},
               Scenes::BannerAdAttribute{Scenes::BannerSize::Rect})
  static constexpr const char* kTemplate = "Popups/ExitGamePopup";
  // Levels before this one are left without an interstitial.
  static constexpr int kFirstLevelWithInterstitial = 5;

  void OnResumeButtonPressed();
  void OnCloseButtonPressed();
  // Takes a life and leaves the level.
  void OnExitButtonPressed();
};

}  // namespace Brixel::Game::Popups
