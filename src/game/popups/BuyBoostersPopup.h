// Buys a pack of one in-game booster kind for coins.
#pragma once

#include "screens/Popup.h"

namespace Brixel::Game::UI {
class BuyBoosterButton;
}

namespace Brixel::Game::Popups {

class BuyBoostersPopup : public Popup {
 public:
  ORVANE_MARKS(BuyBoostersPopup, Popup, Scenes::CategoryAttribute{"popup_buy_booster"})
  static constexpr const char* kTemplate = "Popups/BuyBoostersPopup";

  void SetBooster(UI::BuyBoosterButton* button);
};

}  // namespace Brixel::Game::Popups
