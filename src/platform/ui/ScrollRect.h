// A vertical scroll view: the content moves with the drag, stays within the viewport, and glides on.
#pragma once

#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace Brixel::Engine {

class ScrollRect : public UiBehaviour, public DragHandler, public ScrollHandler {
 public:
  // Canvas units the content moves for one notch of the wheel.
  float scrollSensitivity = 150;

  enum class MovementType { Unrestricted, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // unset: the scroll view's own rectangle
  bool vertical = true;            // false: the content does not move
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  // Fraction of the speed kept after one second of gliding.
  float decelerationRate = 0.135f;
  UiEvent<float> onValueChanged;  // the vertical normalized position

  // 0 shows the bottom of the content, 1 its top.
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // Canvas units per second of the content's anchored y.
  float Velocity() const { return _velocity; }
  void StopMovement() { _velocity = 0; }
  bool IsDragging() const { return _dragging; }

  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  // A notch away from the user shows what lies above.
  void OnScroll(PointerEventData& event) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    float contentMin = 0, contentMax = 0, viewMin = 0, viewMax = 0;  // screen pixels, y up
    float pixelsPerUnit = 1;  // screen pixels per unit of the content's anchored position
  };
  bool GetBounds(Bounds& out) const;
  // The change of anchored y that brings the content, moved by deltaY, back within the viewport.
  float CalculateOffset(float deltaY) const;
  void SetContentY(float y);
  RectTransform* Viewport() const;

  bool _dragging = false;
  float _velocity = 0;
  float _prevY = 0;
  bool _hasPrev = false;
  float _pointerStartY = 0;  // screen pixels, y up
  float _contentStartY = 0;
};

}  // namespace Brixel::Engine
