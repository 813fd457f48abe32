// The slider's value, its fill and handle, and pointer dragging.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace Brixel::Engine {

// Holds a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
// input becomes a fraction of the drag area's width, then a value, and goes through the same
// setter as calls from code, which limits it, redraws and then notifies. The range may run
// backwards, with the minimum above the maximum.
float Slider::ClampValue(float value) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float v = std::clamp(value, lo, hi);
  // Ties go to the even number, as the well-known engine rounds slider values.
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

float Slider::NormalizedValue() const {
  if (minValue == maxValue) return 0;
  // Works for a reversed range too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::Set(float value, bool notify) {
  float v = ClampValue(value);
  if (v == _value) {
    // Redrawn even when unchanged, since the range or the linked rectangles may differ; listeners
    // are not called.
    UpdateVisuals();
    return;
  }
  _value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(_value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value into the configured range without notifying: 0 becomes 1 when the
  // range is 1 to 5.
  Set(_value, false);
}

void Slider::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (event.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(event);
}

void Slider::OnDrag(PointerEventData& event) {
  if (event.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(event);
}

void Slider::UpdateDrag(const PointerEventData& event) {
  // The parent is measured, not the handle or fill itself, because those move with the value.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.Get(); h && h->gameObject->Parent())
    area = h->gameObject->Parent()->GetComponent<RectTransform>();
  if (!area)
    if (RectTransform* f = fillRect.Get(); f && f->gameObject->Parent())
      area = f->gameObject->Parent()->GetComponent<RectTransform>();
  if (!area) area = rectTransform();
  LocalRect r = area->Rect();
  if (r.width == 0) return;
  Vec2 local = area->ScreenPointToLocal(event.position);
  // r.x is the left edge relative to the pivot: with width 200 and a centred pivot it is -100, so
  // local x 50 gives 150 / 200 = 0.75.
  SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->anchorMin = {0, 0};
    auto* image = f->gameObject->GetComponent<Image>();
    if (image && image->type == Image::Type::Filled) {
      image->fillAmount = n;
      // A Filled image keeps its full rectangle, as fillAmount does the cropping.
      f->anchorMax = {1, 1};
    } else {
      f->anchorMax = {n, 1};
    }
  }
  if (RectTransform* h = handleRect.Get()) {
    h->anchorMin = {n, 0};
    h->anchorMax = {n, 1};
  }
}

void Slider::Refresh() {
  Selectable::Refresh();
  UpdateVisuals();
}

}  // namespace Brixel::Engine
