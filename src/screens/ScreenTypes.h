// The screen types of the game with their analytics category and banner declarations.
// Each type gets its own behaviour where its screen is built; the declarations live with the type.
#pragma once

#include "screens/BaseScene.h"
#include "screens/Popup.h"
#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/home/SettingsPopup.h"
#include "screens/map/LevelScene.h"
#include "screens/map/StartGamePopup.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Popups {
using Scenes::BannerAdAttribute;
using Scenes::BannerSize;
using Scenes::CategoryAttribute;

class BuyLivesPopup : public Popup {
 public:
  ORVANE_MARKS(BuyLivesPopup, Popup, CategoryAttribute{"popup_buy_lives"})
};

class ExitGamePopup : public Popup {
 public:
  ORVANE_MARKS(ExitGamePopup, Popup, CategoryAttribute{"popup_exit"}, BannerAdAttribute{BannerSize::Rect})
};

class InGameSettingsPopup : public Popup {
 public:
  ORVANE_MARKS(InGameSettingsPopup, Popup, CategoryAttribute{"popup_in_game_settings"})
};

}  // namespace Brixel::Game::Popups
