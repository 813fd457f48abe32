#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Popups {

void AlertPopup::SetTitle(const std::string& /*title*/) {}
void AlertPopup::SetText(const std::string& /*text*/) {}

}  // namespace Brixel::Game::Popups
