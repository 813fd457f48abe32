// The settings during a level: sound, music, and leaving the level.
#pragma once

#include "screens/Popup.h"
#include "screens/Widgets.h"

namespace Brixel::Game::Popups {

class InGameSettingsPopup : public Popup {
 public:
  ORVANE_MARKS(InGameSettingsPopup, Popup, Scenes::CategoryAttribute{"popup_in_game_settings"})
  static constexpr const char* kTemplate = "Popups/InGameSettingsPopup";

  Orvane::GUI::SpriteSwapper* soundButton = nullptr;
  Orvane::GUI::SpriteSwapper* musicButton = nullptr;

  void Start() override;

  // Each switch shows the saved setting.
  void UpdateButtons();
  void OnSoundButtonPressed();
  void OnMusicButtonPressed();
  void OnExitButtonPressed();
  void OnCloseButtonPressed();
};

}  // namespace Brixel::Game::Popups
