// The screen types of the game with their analytics category and banner declarations.
// Each type gets its own behaviour where its screen is built; the declarations live with the type.
#pragma once

#include "screens/BaseScene.h"
#include "screens/Popup.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"

namespace Brixel::Game::Scenes {

class HomeScene : public BaseScene {
 public:
  ORVANE_MARKS(HomeScene, BaseScene, CategoryAttribute{"scene_menu"}, BannerAdAttribute{BannerSize::Banner})
};

class LevelScene : public BaseScene {
 public:
  ORVANE_MARKS(LevelScene, BaseScene, CategoryAttribute{"scene_map"}, BannerAdAttribute{BannerSize::Banner})
};

}  // namespace Brixel::Game::Scenes

namespace Brixel::Game::Popups {
using Scenes::BannerAdAttribute;
using Scenes::BannerSize;
using Scenes::CategoryAttribute;

class SettingsPopup : public Popup {
 public:
  ORVANE_MARKS(SettingsPopup, Popup, CategoryAttribute{"popup_settings"})
};

class StartGamePopup : public Popup {
 public:
  ORVANE_MARKS(StartGamePopup, Popup, CategoryAttribute{"popup_start_game"})
};

// Declares no category: reported under its type name.
class RatePopup : public Popup {
 public:
  ORVANE_MARKS(RatePopup, Popup)
};

}  // namespace Brixel::Game::Popups
