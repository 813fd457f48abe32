// The settings popup: avatar, sound and music switches, notifications, reset of progress, help and about.
#pragma once

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"

namespace Brixel::Game::Popups {

class SettingsPopup : public Popup {
 public:
  ORVANE_MARKS(SettingsPopup, Popup, Scenes::CategoryAttribute{"popup_settings"})
  static constexpr const char* kTemplate = "Popups/SettingsPopup";
  static constexpr const char* kHelpTitle = "Help";
  static constexpr const char* kHelpText = "Do you need help?";
  static constexpr const char* kAboutTitle = "About";
  static constexpr const char* kResetTitle = "Reset progress";
  static constexpr const char* kResetText =
      "All your levels and stars will be cleared and you will start again from level 1. Your coins, lives "
      "and boosters are kept.";
  static constexpr const char* kResetConfirm = "Reset";
  static constexpr const char* kAboutText = "Brixel: design, code, pictures and sounds by the Brixel team.";

  // One toggle per avatar, in avatar order: 0 the girl, 1 the boy.
  Brixel::Engine::ToggleGroup* avatarToggleGroup = nullptr;
  std::vector<Brixel::Engine::Toggle*> avatarToggles;
  // Two-position switches: 0 off, 1 on; each object carries a SpriteSwapper.
  Brixel::Engine::Slider* soundSlider = nullptr;
  Brixel::Engine::Slider* musicSlider = nullptr;
  Brixel::Engine::Toggle* notificationsToggle = nullptr;
  Orvane::GUI::AnimatedButton* resetProgressButton = nullptr;
  Orvane::GUI::SpriteSwapper* resetProgressImage = nullptr;

  void Start() override;

  void OnGirlAvatarSelected();
  void OnBoyAvatarSelected();
  void OnSoundSliderValueChanged();
  void OnMusicSliderValueChanged();
  void ToggleSound();
  void ToggleMusic();
  void OnNotificationsToggleChanged();
  void Save();
  void OnSaveButtonPressed();
  void OnCloseButtonPressed();
  // Asks first: the progress is reset once the player confirms (ResetProgress).
  void OnResetProgressButtonPressed();
  void ResetProgress();
  void OnHelpButtonPressed();
  void OnInfoButtonPressed();

 private:
  // The widgets' events reach the handlers only once the widgets show the saved state, and the pending
  // values are read back from the widgets then: a save can only write what the widgets show.
  void BindWidgets();
  void OpenAlert(const char* title, const char* text);

  int _currentAvatar = 0;
  bool _currentSound = false;
  bool _currentMusic = false;
  bool _currentNotifications = false;
};

void RegisterSettingsPopup(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Popups
