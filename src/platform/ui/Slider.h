// A horizontal slider: a value between a minimum and a maximum, set by pressing and dragging.
#pragma once

#include "platform/ui/Selectable.h"

namespace Brixel::Engine {

class Slider : public Selectable, public DragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  // The fill stretches from the left of its parent to the value (a Filled image's fillAmount follows
  // instead); the handle is anchored at the value. The drag area is the handle's parent, else the fill's
  // parent, else the slider itself.
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float Value() const { return _value; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized) { SetValue(Lerp(minValue, maxValue, Clamp01(normalized))); }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& event) override;
  void OnInitializePotentialDrag(PointerEventData& event) override { event.useDragThreshold = false; }
  void OnDrag(PointerEventData& event) override;
  void Refresh() override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateDrag(const PointerEventData& event);
  void UpdateVisuals();
  float _value = 0;
};

}  // namespace Brixel::Engine
