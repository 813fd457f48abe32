// The regeneration popup: its dots, one more every 0.4 s, and its close after 3 s.
#include "game/popups/RegenLevelPopup.h"

#include <string>

namespace Brixel::Game::Popups {

void RegenLevelPopup::Start() {
  Popup::Start();
  StartCoroutine(AnimateText());
  StartCoroutine(AutoClose());
}

Brixel::Engine::Routine RegenLevelPopup::AnimateText() {
  for (int round = 0; round < kRounds; ++round)
    for (int dots = 1; dots <= 3; ++dots) {
      if (text) text->text = std::string(kText) + std::string(static_cast<size_t>(dots), '.');
      co_await Brixel::Engine::WaitForSeconds(kDotTime);
    }
}

Brixel::Engine::Routine RegenLevelPopup::AutoClose() {
  co_await Brixel::Engine::WaitForSeconds(kAutoCloseDelay);
  Close();
}

}  // namespace Brixel::Game::Popups
