// Shared widgets: the debounced animated button, the two-picture swapper, canvas scaling and the frame rate.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Ui.h"

namespace Orvane::GUI {

// Shows that it is held down (its picture darkened) from the press of the pointer, a mouse's or a finger's,
// until the release or until a drag takes the press over.
class AnimatedButton : public Brixel::Engine::Component,
                       public Brixel::Engine::PointerClickHandler,
                       public Brixel::Engine::PointerDownHandler,
                       public Brixel::Engine::PointerUpHandler {
 public:
  // The held picture's colour, as a share of its own.
  static constexpr float kHeldShade = 0.8f;

  // Presses within this time of an accepted press are ignored.
  static constexpr float kBlockTime = 0.5f;
  // The listeners run this long after the press, while the press animation plays.
  static constexpr float kClickDelay = 0.1f;

  bool interactable = true;
  Brixel::Engine::UiEvent<> OnClick;

  void Start() override;
  void OnPointerClick(Brixel::Engine::PointerEventData& event) override;
  void OnPointerDown(Brixel::Engine::PointerEventData& event) override;
  void OnPointerUp(Brixel::Engine::PointerEventData& event) override;
  void OnDisable() override;
  bool IsHeld() const { return _held; }
  void Press();

  static bool InputBlocked();
  // For tests: forgets any running block.
  static void ResetInputBlock() { _blockedUntil = -1; }

 private:
  void Release();

  Brixel::Engine::Animator* _animator = nullptr;
  bool _held = false;
  Brixel::Engine::Color _colorBeforeHeld;
  // Input is blocked for every animated button until this game time.
  static inline double _blockedUntil = -1;
};

class SpriteSwapper : public Brixel::Engine::Component {
 public:
  std::string enabledSprite;
  std::string disabledSprite;
  Brixel::Engine::Image* image = nullptr;

  void Start() override;
  void SwapSprite();
  void SetEnabled(bool spriteEnabled);
};

// Scales its canvas so that the 540 x 960 reference fits the screen whatever its shape: the width is matched
// on screens narrower than the reference, the height on wider ones, and a resolution override of the
// configuration whose size is the screen's takes its own match. The scaler follows every change of size.
class AdjustCanvasToResolution : public Brixel::Engine::Component {
 public:
  void Awake() override;
};

class SetFps : public Brixel::Engine::Component {
 public:
  int fps = 60;
  void Start() override;
};

}  // namespace Orvane::GUI
