// The rise and fade of a floating score text, stepped once per frame in game time.
#include "game/ScoreText.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace Brixel::Game::UI {

// A missing component leaves its handle empty; Update then ends that half of the animation by
// itself.
void ScoreText::Awake() {
  if (auto* r = GetComponent<Engine::RectTransform>()) rect = r->Ref<Engine::RectTransform>();
  if (auto* t = GetComponent<Engine::Text>()) text = t->Ref<Engine::Text>();
}

// Only the alpha is restored. The position stays where the last rise left it, so a reused text has
// to be placed before StartAnimation.
void ScoreText::OnEnable() {
  if (auto* t = text.Get()) t->color.a = 1;
}

float ScoreText::SmoothStep(float t) {
  // The clamp matters because the callers' t runs past 1 on the last step; the result is then
  // exactly 1.
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void ScoreText::StartAnimation() {
  _rising = true;
  _riseBegun = false;
  _riseT = 0;
  _fading = true;
  _fadeBegun = false;
  _fadeWait = 0;
  _fadeT = 0;
  if (auto* r = rect.Get()) {
    // The target is fixed now; the start is read at the first step, as the rectangle then stands.
    _riseTarget = {r->anchoredPosition.x, r->anchoredPosition.y + kRiseDistance};
  }
}

void ScoreText::Update() {
  const auto dt = static_cast<float>(gameObject->GetWorld().DeltaTime());
  if (_rising) {
    Engine::RectTransform* r = rect.Get();
    if (!r) {
      _rising = false;
    } else {
      if (!_riseBegun) {
        _riseBegun = true;
        _riseStart = r->anchoredPosition;
      }
      // Tested before stepping, so the step that passes 1 still lands on the target. With frames
      // of 0.25 s, _riseT goes 0.25, 0.5, 0.75, 1, 1.25 and the sixth frame stops.
      if (_riseT > 1) {
        _rising = false;
      } else {
        _riseT += dt / kRiseTime;
        const float s = SmoothStep(_riseT);
        r->anchoredPosition = {_riseStart.x + (_riseTarget.x - _riseStart.x) * s,
                               _riseStart.y + (_riseTarget.y - _riseStart.y) * s};
      }
    }
  }
  if (_fading) {
    Engine::Text* t = text.Get();
    if (!t) {
      _fading = false;
    } else if (_fadeWait < kFadeDelay) {
      _fadeWait += dt;
    } else {
      if (!_fadeBegun) {
        _fadeBegun = true;
        // Read after the delay, so the fade starts from whatever alpha the text has by then.
        _fadeStartAlpha = t->color.a;
      }
      if (_fadeT > 1) {
        _fading = false;
      } else {
        _fadeT += dt / kFadeTime;
        t->color.a = _fadeStartAlpha + (0 - _fadeStartAlpha) * SmoothStep(_fadeT);
      }
    }
  }
}

}  // namespace Brixel::Game::UI
