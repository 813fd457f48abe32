#include "game/popups/BuyBoostersPopup.h"

namespace Brixel::Game::Popups {

void BuyBoostersPopup::SetBooster(UI::BuyBoosterButton* /*button*/) {}

}  // namespace Brixel::Game::Popups
