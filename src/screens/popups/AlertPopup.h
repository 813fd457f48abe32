// A titled message with an OK button.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class AlertPopup : public Popup {
 public:
  ORVANE_MARKS(AlertPopup, Popup, Scenes::CategoryAttribute{"popup_alert"})
  static constexpr const char* kTemplate = "Popups/AlertPopup";

  // The body's font never drops below this, however long the text; the popup grows instead, up to kMaxHeight.
  static constexpr float kMinBodyFontSize = 18;
  static constexpr float kMaxHeight = 860;

  Brixel::Engine::Text* titleText = nullptr;
  Brixel::Engine::Text* bodyText = nullptr;
  Brixel::Engine::Text* buttonText = nullptr;  // the OK button's label
  // Grows with the body: the popup's frame, and the button under the text.
  Brixel::Engine::RectTransform* frame = nullptr;
  Brixel::Engine::RectTransform* button = nullptr;

  void SetTitle(const std::string& title);
  // Sets the body and grows the popup (and, for a very long text, shrinks the font) so that it fits.
  void SetText(const std::string& text);
  // Makes the alert a question: the OK button, labelled `label`, runs onConfirmed before it closes the popup;
  // the close button closes it without.
  void SetConfirmation(const std::string& label, std::function<void()> onConfirmed);

  // The OK button.
  void OnButtonPressed();
  void OnCloseButtonPressed();

 private:
  std::function<void()> _onConfirmed;
  float _bodyFontSize = 0;  // the template's, the size a short text keeps
  float _grownBy = 0;       // how much taller than its template the popup is now
};

}  // namespace Brixel::Game::Popups
