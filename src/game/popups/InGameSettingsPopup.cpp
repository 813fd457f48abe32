// The in-game settings popup: its switches follow the saved settings; exit asks for confirmation.
#include "game/popups/InGameSettingsPopup.h"

#include "analytics/Constants.h"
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
  Brixel::Engine::World& world = gameObject->GetWorld();
  GameObject* button = world.Find(kSettingsButton);
  GameObject* canvas = world.Find(kCanvas);
  if (button && canvas) {
    // Keeps its layout values: it stays where it was on the screen, now above the popup.
    button->SetParent(canvas, false);
    button->SetAsLastSibling();
  }
}

void InGameSettingsPopup::OnDestroy() {
  Brixel::Engine::World& world = gameObject->GetWorld();
  GameObject* button = world.Find(kSettingsButton);
  GameObject* background = world.Find(kBackgroundCanvas);
  if (button && background) {
    button->SetParent(background, true);
    button->SetAsLastSibling();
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
