// Buys a pack of one in-game booster kind for coins.
#pragma once

#include <string>

#include "board/TileTypes.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::UI {
// Declares the popup that sells a booster pack; its public fields are the widgets that SetBooster
// fills, and its private ones carry the choice over to the purchase.
class BuyBoosterButton;
}

namespace Brixel::Game::Popups {

class BuyBoostersPopup : public Popup {
 public:
  ORVANE_MARKS(BuyBoostersPopup, Popup, Scenes::CategoryAttribute{"popup_buy_booster"})
  static constexpr const char* kTemplate = "Popups/BuyBoostersPopup";

  // Any of these widgets may stay null; SetBooster then skips it.
  Brixel::Engine::Text* boosterNameText = nullptr;
  Brixel::Engine::Text* boosterDescriptionText = nullptr;
  Brixel::Engine::Image* boosterImage = nullptr;
  Brixel::Engine::Text* boosterAmountText = nullptr;
  Brixel::Engine::Text* boosterCostText = nullptr;

  // The name and description texts of each kind.
  static const char* BoosterName(Common::BoosterType type);
  static const char* BoosterDescription(Common::BoosterType type);

  void SetBooster(UI::BuyBoosterButton* button);
  void OnBuyButtonPressed();
  void OnCloseButtonPressed();

 private:
  // Empty until SetBooster runs, and checked again before the new amount is shown.
  Brixel::Engine::Handle<UI::BuyBoosterButton> _buyButton;
  // Decides which price and pack size the purchase uses.
  Common::BoosterType _type = Common::BoosterType::HorizontalBomb;
};

}  // namespace Brixel::Game::Popups
