// Controls the pointer can press (Selectable), with a tint of a target graphic, and the Button.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace Brixel::Engine {

class Selectable : public UiBehaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  enum class Transition { None, ColorTint };
  struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
  };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by the state; when never set, the Graphic on the control's own object.
  Handle<Graphic> targetGraphic;

  void OnEnable() override;
  void OnDisable() override;

  // Its own flag and the interactable flag of every CanvasGroup above it.
  bool IsInteractable() const;
  bool IsPressed() const { return _pointerDown; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;

  // Brings the visuals up to date with the state; the UI system calls it every frame.
  virtual void Refresh();

 protected:
  Graphic* CurrentTargetGraphic() const;

 private:
  bool _pointerDown = false;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;

  // A click without the pointer: fires onClick when the button is active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& event) override;
};

}  // namespace Brixel::Engine
