// "Regenerating level...": shown while a board without a playable group is replaced; closes itself.
#pragma once

#include "platform/engine/Routine.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class RegenLevelPopup : public Popup {
 public:
  ORVANE_MARKS(RegenLevelPopup, Popup, Scenes::CategoryAttribute{"popup_regen_level"})
  static constexpr const char* kTemplate = "Popups/RegenLevelPopup";
  static constexpr const char* kText = "Regenerating level";
  static constexpr float kDotTime = 0.4f;
  static constexpr int kRounds = 100;
  static constexpr float kAutoCloseDelay = 3.0f;

  Brixel::Engine::Text* text = nullptr;

  void Start() override;

 private:
  Brixel::Engine::Routine AnimateText();
  Brixel::Engine::Routine AutoClose();
};

}  // namespace Brixel::Game::Popups
