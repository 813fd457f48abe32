// Shown when a level runs out of moves or time: continue for coins or for a rewarded ad, or give up.
#pragma once

#include "screens/Popup.h"

namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::Game::Popups {

class NoMovesOrTimePopup : public Popup {
 public:
  ORVANE_MARKS(NoMovesOrTimePopup, Popup, Scenes::CategoryAttribute{"popup_revive"})
  static constexpr const char* kTemplate = "Popups/NoMovesOrTimePopup";

  // times: how many times this level has run out, 1 the first time.
  void SetGameScene(Scenes::GameScene* scene, int times);
};

}  // namespace Brixel::Game::Popups
