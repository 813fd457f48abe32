// Shared widgets.
#include "screens/Widgets.h"

#include "platform/engine/World.h"
#include "progress/PuzzleMatchManager.h"

namespace Orvane::GUI {
using namespace Brixel::Engine;

// The deadline is shared by the whole class, so an accepted click on one button silences the
// others as well. With no current world nothing is blocked.
bool AnimatedButton::InputBlocked() {
  World* world = World::CurrentOrNull();
  return world && world->Time() < _blockedUntil;
}

void AnimatedButton::Start() {
  _animator = GetComponent<Animator>();
}

void AnimatedButton::OnPointerClick(PointerEventData& event) {
  if (event.button != InputButton::Left || !interactable || InputBlocked()) return;
  // A click accepted at time 10 blocks until 10.5; the comparison is strict, so a click at exactly
  // 10.5 goes through.
  _blockedUntil = gameObject->GetWorld().Time() + kBlockTime;
  Press();
}

void AnimatedButton::OnPointerDown(PointerEventData& event) {
  auto* image = GetComponent<Image>();
  // The `_held` test keeps a second press from saving the already darkened colour as the one to
  // restore.
  if (event.button != InputButton::Left || !interactable || _held || !image) return;
  _held = true;
  _colorBeforeHeld = image->color;
  image->color = {image->color.r * kHeldShade, image->color.g * kHeldShade, image->color.b * kHeldShade,
                  image->color.a};
}

void AnimatedButton::OnPointerUp(PointerEventData& /*event*/) {
  Release();
}

// A button switched off while held gives its colour back here, without waiting for a pointer-up.
void AnimatedButton::OnDisable() {
  Release();
}

void AnimatedButton::Release() {
  if (!_held) return;
  _held = false;
  if (auto* image = GetComponent<Image>()) image->color = _colorBeforeHeld;
}

void AnimatedButton::Press() {
  if (!gameObject->ActiveInHierarchy()) return;
  // Press is public and may come before Start, so the animator is looked up here too.
  if (!_animator) _animator = GetComponent<Animator>();
  if (_animator) _animator->SetTrigger("Pressed");
  Invoke([this] { OnClick.Invoke(); }, kClickDelay);
}

void SpriteSwapper::Start() {
  if (!image) image = GetComponent<Image>();
}

void SpriteSwapper::SwapSprite() {
  if (!image) return;
  // A picture that is neither of the two counts as not enabled and becomes `enabledSprite`.
  image->sprite = image->sprite == enabledSprite ? disabledSprite : enabledSprite;
}

void SpriteSwapper::SetEnabled(bool spriteEnabled) {
  if (!image) return;
  image->sprite = spriteEnabled ? enabledSprite : disabledSprite;
}

void AdjustCanvasToResolution::Awake() {
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler) return;
  // Expand takes the smaller of the width and height ratios: by the screen's aspect, the side that fits.
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // Emptied first, so that the list ends up holding the configuration's entries alone.
  scaler->sizeOverrides.clear();
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance())
    for (const auto& entry : manager->gameConfig.resolutionOverrides)
      scaler->sizeOverrides.push_back({entry.width, entry.height, entry.canvasScalingMatch});
}

void SetFps::Start() {
  gameObject->GetWorld().SetTargetFrameRate(fps);
}

}  // namespace Orvane::GUI
