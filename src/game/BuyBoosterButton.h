// A button of the in-game booster bar below the board: its kind and the stock it shows.
#pragma once

#include "board/TileTypes.h"
#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::UI {

class BuyBoosterButton : public Engine::Component {
 public:
  Common::BoosterType boosterType = Common::BoosterType::HorizontalBomb;
  // Shown while the player owns some of the kind.
  Engine::GameObject* amountGroup = nullptr;
  // Shown instead when the stock is 0: a press buys more.
  Engine::GameObject* moreGroup = nullptr;
  Engine::Text* amountText = nullptr;

  // A stock of 0 shows "more" and leaves the amount text as it was.
  void UpdateAmount(int amount) {
    if (amountGroup) amountGroup->SetActive(amount != 0);
    if (moreGroup) moreGroup->SetActive(amount == 0);
    if (amount != 0 && amountText) amountText->text = std::to_string(amount);
  }
};

}  // namespace Brixel::Game::UI
