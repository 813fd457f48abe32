// The screen types of the game with their analytics category and banner declarations.
// Each type gets its own behaviour where its screen is built; the declarations live with the type.
#pragma once

#include "screens/BaseScene.h"
#include "screens/Popup.h"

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

class AlertPopup : public Popup {
 public:
  ORVANE_MARKS(AlertPopup, Popup, CategoryAttribute{"popup_alert"})
};

class BuyBoostersPopup : public Popup {
 public:
  ORVANE_MARKS(BuyBoostersPopup, Popup, CategoryAttribute{"popup_buy_booster"})
};

class BuyLivesPopup : public Popup {
 public:
  ORVANE_MARKS(BuyLivesPopup, Popup, CategoryAttribute{"popup_buy_lives"})
};

class EndGamePopup : public Popup {
 public:
  ORVANE_MARKS(EndGamePopup, Popup, CategoryAttribute{"popup_end_game"})
};

class WinPopup : public EndGamePopup {
 public:
  ORVANE_MARKS(WinPopup, EndGamePopup, CategoryAttribute{"popup_win"}, BannerAdAttribute{BannerSize::Banner})
};

class LosePopup : public EndGamePopup {
 public:
  ORVANE_MARKS(LosePopup, EndGamePopup, CategoryAttribute{"popup_lose"}, BannerAdAttribute{BannerSize::Banner})
};

class ExitGamePopup : public Popup {
 public:
  ORVANE_MARKS(ExitGamePopup, Popup, CategoryAttribute{"popup_exit"}, BannerAdAttribute{BannerSize::Rect})
};

class InGameSettingsPopup : public Popup {
 public:
  ORVANE_MARKS(InGameSettingsPopup, Popup, CategoryAttribute{"popup_in_game_settings"})
};

class LevelGoalsPopup : public Popup {
 public:
  ORVANE_MARKS(LevelGoalsPopup, Popup, CategoryAttribute{"popup_level_goals"})
};

class NoMovesOrTimePopup : public Popup {
 public:
  ORVANE_MARKS(NoMovesOrTimePopup, Popup, CategoryAttribute{"popup_revive"})
};

class RegenLevelPopup : public Popup {
 public:
  ORVANE_MARKS(RegenLevelPopup, Popup, CategoryAttribute{"popup_regen_level"})
};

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
