// A floating "+N" score text: rises 150 units over a second and fades out over its second half.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Brixel::Game::UI {

class ScoreText : public Engine::Component {
 public:
  static constexpr float kRiseDistance = 150;
  static constexpr float kRiseTime = 1.0f;
  static constexpr float kFadeDelay = 0.5f;
  static constexpr float kFadeTime = 0.5f;

  Engine::Handle<Engine::RectTransform> rect;
  Engine::Handle<Engine::Text> text;

  // Looks up the object's own rectangle and text.
  void Awake() override;
  // A reused text shows fully opaque again.
  void OnEnable() override;
  void Update() override;

  // Starts the rise and the fade side by side, from where the text is now.
  void StartAnimation();
  bool Animating() const { return _rising || _fading; }

 private:
  static float SmoothStep(float t);

  bool _rising = false;
  bool _riseBegun = false;
  float _riseT = 0;
  Engine::Vec2 _riseStart;
  Engine::Vec2 _riseTarget;
  bool _fading = false;
  bool _fadeBegun = false;
  float _fadeWait = 0;
  float _fadeT = 0;
  float _fadeStartAlpha = 1;
};

}  // namespace Brixel::Game::UI
