// The alert: its texts, and the OK and close buttons that report themselves and close it.
#include "screens/popups/AlertPopup.h"

#include "analytics/Constants.h"

namespace Brixel::Game::Popups {

void AlertPopup::SetTitle(const std::string& title) {
  if (titleText) titleText->text = title;
}

void AlertPopup::SetText(const std::string& text) {
  if (bodyText) bodyText->text = text;
}

void AlertPopup::OnButtonPressed() {
  ReportClick(Orvane::Constants::Buttons::Ok);
  Close();
}

void AlertPopup::OnCloseButtonPressed() {
  ReportClick(Orvane::Constants::Buttons::Close);
  Close();
}

}  // namespace Brixel::Game::Popups
