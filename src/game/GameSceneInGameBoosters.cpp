// The in-game booster bar, booster mode with its overlay, and placing a booster by a board press.
#include "game/BuyBoosterButton.h"
#include "game/GameScene.h"
#include "game/TileEntity.h"
#include "game/TileTemplates.h"
#include "game/popups/BuyBoostersPopup.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "progress/GameSettings.h"

namespace Brixel::Game::Scenes {

using Engine::GameObject;

namespace {
// Runs booster mode from the press on a bar button to the press on the board. A button with stock
// starts the mode and fades the overlay in, while one without stock opens the purchase popup. The
// next handled press places the booster through the round, takes one from the saved stock and ends
// the mode, unless the round refuses the cell in a way that lets the player try another. Both
// fades share one tween handle, so a new fade has to stop the previous one first.
constexpr float kOverlayFadeInTime = 0.4f;
constexpr float kOverlayFadeOutTime = 0.2f;
}  // namespace

// Returns the first live button of the kind, or null; handles whose button is gone are skipped.
UI::BuyBoosterButton* GameScene::BoosterButton(Common::BoosterType kind) const {
  for (const auto& ref : boosterButtons)
    if (UI::BuyBoosterButton* button = ref.Get(); button && button->boosterType == kind) return button;
  return nullptr;
}

void GameScene::SetPurchasableBoostersData() {
  auto& settings = Core::GameSettings::Instance();
  for (const auto& ref : boosterButtons) {
    UI::BuyBoosterButton* button = ref.Get();
    if (!button) continue;
    // A kind that is missing from the level's map counts as unavailable, just like one stored as
    // false; find also avoids adding an entry.
    auto it = level.availableBoosters.find(button->boosterType);
    const bool available = it != level.availableBoosters.end() && it->second;
    if (available)
      button->UpdateAmount(settings.GetNumBoosters(button->boosterType));
    else
      button->gameObject->SetActive(false);
  }
}

void GameScene::OnBoosterButtonPressed(Common::BoosterType kind) {
  UI::BuyBoosterButton* button = BoosterButton(kind);
  // No booster can be chosen before there is a round or while the win's award is running.
  if (!button || !_round || _round->Awarding()) return;
  // A booster is placed only from a stock above 0.
  if (Core::GameSettings::Instance().GetNumBoosters(button->boosterType) > 0) {
    EnableBoosterMode(button);
    return;
  }
  OpenPopup<Popups::BuyBoostersPopup>(
      Popups::BuyBoostersPopup::kTemplate,
      [ref = button->Ref<UI::BuyBoosterButton>()](Popups::BuyBoostersPopup* popup) {
        // The popup's callback may run after the button is gone, so it holds a handle and checks
        // it.
        if (auto* b = ref.Get()) popup->SetBooster(b);
      });
}

void GameScene::EnableBoosterMode(UI::BuyBoosterButton* button) {
  // A null button leaves an empty handle; the next board press then only ends the mode.
  _currentBoosterButton =
      button ? button->Ref<UI::BuyBoosterButton>() : Engine::Handle<UI::BuyBoosterButton>();
  _boosterMode = true;
  FadeInInGameBoosterOverlay();
}

void GameScene::SetOverlayAlpha(float alpha) {
  if (auto* panel = inGameBoosterPanel.Get())
    if (auto* group = panel->GetComponent<Engine::CanvasGroup>()) group->alpha = alpha;
  // The text is not a child of the panel, so its group has to be set separately.
  if (auto* text = inGameBoosterText.Get())
    if (auto* group = text->GetComponent<Engine::CanvasGroup>()) group->alpha = alpha;
}

void GameScene::SetOverlayBlocksInput(bool blocks) {
  if (auto* panel = inGameBoosterPanel.Get())
    if (auto* group = panel->GetComponent<Engine::CanvasGroup>()) group->blocksRaycasts = blocks;
  if (auto* text = inGameBoosterText.Get())
    if (auto* group = text->GetComponent<Engine::CanvasGroup>()) group->blocksRaycasts = blocks;
}

void GameScene::FadeInInGameBoosterOverlay() {
  // Two running fades would both write the alpha, so the older one is stopped.
  if (_overlayFade) _overlayFade->Kill();
  auto scene = Ref<GameScene>();
  _overlayFade = gameObject->GetWorld().Tweens().Create();
  _overlayFade
      ->Value(0, 1, kOverlayFadeInTime,
              [scene](float v) {
                if (GameScene* s = scene.Get()) s->SetOverlayAlpha(v);
              })
      .OnComplete([scene] {
        // Input is blocked only when the fade in has finished; for its 0.4 seconds presses still
        // pass through the overlay.
        if (GameScene* s = scene.Get()) s->SetOverlayBlocksInput(true);
      });
}

// Killing a fade in that is still running also drops its completion step, which would otherwise
// block input again after the mode has ended.
void GameScene::FadeOutInGameBoosterOverlay() {
  // Stopped without completing it: the fade out always starts from full opacity.
  if (_overlayFade) _overlayFade->Kill();
  // The fading overlay never stops a press on the board.
  SetOverlayBlocksInput(false);
  auto scene = Ref<GameScene>();
  _overlayFade = gameObject->GetWorld().Tweens().Create();
  _overlayFade->Value(1, 0, kOverlayFadeOutTime, [scene](float v) {
    if (GameScene* s = scene.Get()) s->SetOverlayAlpha(v);
  });
}

// Needs a round, which OnBoosterButtonPressed has checked before starting the mode. A press
// outside the cells (a negative cell) cancels the mode and costs nothing.
void GameScene::HandleBoosterPress() {
  UI::BuyBoosterButton* button = _currentBoosterButton.Get();
  const int cell = PressedCell();
  if (cell >= 0 && button) {
    auto& settings = Core::GameSettings::Instance();
    // Only a stock above 0 places one (it may have changed since the mode began).
    const int stock = settings.GetNumBoosters(button->boosterType);
    if (stock > 0) {
      const Common::MoveOutcome placed = _round->PlaceBooster(button->boosterType, cell);
      // A chain holds its cell, and a booster stays a booster: the press is ignored, the mode stays.
      if (placed.refusal == Common::Refusal::Chained || placed.refusal == Common::Refusal::IsBooster) return;
      // The stock drops only for a placed booster, for example from 3 to 2; other refusals end the
      // mode with the stock unchanged.
      if (placed.Taken()) {
        Present(placed.events);
        settings.SetNumBoosters(button->boosterType, stock - 1);
      }
    }
    // Read again from the settings, so the badge is right whether or not one was spent.
    button->UpdateAmount(settings.GetNumBoosters(button->boosterType));
  }
  _boosterMode = false;
  FadeOutInGameBoosterOverlay();
}

}  // namespace Brixel::Game::Scenes
