// The in-game settings popup: its switches follow the saved settings; exit asks for confirmation.
#include "game/popups/InGameSettingsPopup.h"

#include "analytics/Constants.h"
#include "game/GameUiBuilder.h"
#include "game/popups/ExitGamePopup.h"
#include "platform/engine/World.h"
#include "progress/GameSettings.h"
#include "screens/BaseScene.h"
#include "screens/Sound.h"

namespace Brixel::Game::Popups {
using Brixel::Engine::GameObject;
namespace Names = Orvane::Constants;

void InGameSettingsPopup::Start() {
  Popup::Start();
  UpdateButtons();
  // The game's settings button comes above this popup and its panel, so that a second press closes it;
  // popups opened later draw above it again.
  if (auto* scene = parentScene.Get())
    if (GameObject* canvas = scene->canvas.Get())
      for (GameObject* child : canvas->Children())
        if (child->name == UI::kSettingsButtonName) {
          child->SetAsLastSibling();
          break;
        }
}

void InGameSettingsPopup::UpdateButtons() {
  const auto& settings = Brixel::Core::GameSettings::Instance();
  if (soundButton) soundButton->SetEnabled(settings.SoundEnabled());
  if (musicButton) musicButton->SetEnabled(settings.MusicEnabled());
}

void InGameSettingsPopup::OnSoundButtonPressed() {
  ReportClick(Names::Buttons::Sound);
  if (auto* sound = Brixel::Core::SoundManager::Instance) sound->ToggleSound();
  UpdateButtons();
}

void InGameSettingsPopup::OnMusicButtonPressed() {
  ReportClick(Names::Buttons::Music);
  if (auto* sound = Brixel::Core::SoundManager::Instance) sound->ToggleMusic();
  UpdateButtons();
}

void InGameSettingsPopup::OnExitButtonPressed() {
  ReportClick(Names::Buttons::Exit);
  Scenes::BaseScene* scene = parentScene.Get();
  if (!scene) return;
  scene->CloseCurrentPopup();
  scene->OpenPopup<ExitGamePopup>(ExitGamePopup::kTemplate);
}

void InGameSettingsPopup::OnCloseButtonPressed() {
  Close();
}

}  // namespace Brixel::Game::Popups
