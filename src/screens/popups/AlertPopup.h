// A titled message with an OK button.
#pragma once

#include <string>

#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class AlertPopup : public Popup {
 public:
  ORVANE_MARKS(AlertPopup, Popup, Scenes::CategoryAttribute{"popup_alert"})
  static constexpr const char* kTemplate = "Popups/AlertPopup";

  Brixel::Engine::Text* titleText = nullptr;
  Brixel::Engine::Text* bodyText = nullptr;

  void SetTitle(const std::string& title);
  void SetText(const std::string& text);

  // The OK button.
  void OnButtonPressed();
  void OnCloseButtonPressed();
};

}  // namespace Brixel::Game::Popups
