// "Regenerating level...": shown while a board without a playable group is replaced; closes itself.
#pragma once

#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class RegenLevelPopup : public Popup {
 public:
  ORVANE_MARKS(RegenLevelPopup, Popup, Scenes::CategoryAttribute{"popup_regen_level"})
  static constexpr const char* kTemplate = "Popups/RegenLevelPopup";
};

}  // namespace Brixel::Game::Popups
