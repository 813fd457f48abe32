// A titled message with an OK button.
#pragma once

#include <string>

#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class AlertPopup : public Popup {
 public:
  ORVANE_MARKS(AlertPopup, Popup, Scenes::CategoryAttribute{"popup_alert"})
  static constexpr const char* kTemplate = "Popups/AlertPopup";

  void SetTitle(const std::string& title);
  void SetText(const std::string& text);
};

}  // namespace Brixel::Game::Popups
