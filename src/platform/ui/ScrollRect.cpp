// Vertical scrolling: dragging, clamping to the viewport and gliding to a stop in game time.
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace Brixel::Engine {

namespace {
// Turns drags, wheel notches and leftover speed into changes of the content's anchored y. Each of
// these proposes a new y, corrects it with CalculateOffset and writes it through SetContentY,
// which notifies listeners. During a drag LateUpdate measures the speed from frame to frame, and
// once the drag has ended it spends that speed as a glide. The measurement relies on _prevY, which
// is also reset by wheel and scripted moves so that they do not count as speed.
constexpr float kEpsilon = 0.001f;
// Below this speed (canvas units per second) gliding stops.
constexpr float kStopSpeed = 1;
}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return rectTransform();
}

bool ScrollRect::GetBounds(Bounds& out) const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return false;
  UiLayout cl = c->Resolve();
  UiLayout vl = v->Resolve();
  float sy = c->transform().localScale.y;
  // The anchored position is in the parent's units, so the content's own scale is divided out: a
  // total scale of 3 with a local scale of 1.5 gives 2 pixels per unit. A zero scale fails here,
  // which protects the callers' divisions.
  float parentScale = sy == 0 ? 0 : cl.space.scale.y / sy;
  if (parentScale == 0 || cl.space.scale.y == 0) return false;
  float a = cl.space.ToScreen(cl.rect.Min()).y, b = cl.space.ToScreen(cl.rect.Max()).y;
  out.contentMin = std::min(a, b);
  out.contentMax = std::max(a, b);
  a = vl.space.ToScreen(vl.rect.Min()).y;
  b = vl.space.ToScreen(vl.rect.Max()).y;
  out.viewMin = std::min(a, b);
  out.viewMax = std::max(a, b);
  out.pixelsPerUnit = parentScale;
  // Content shorter than the viewport counts as the viewport's height about its pivot, so it stays put.
  float excess = (out.viewMax - out.viewMin) - (out.contentMax - out.contentMin);
  if (excess > 0) {
    // Content 300 high in a view of 500 has an excess of 200; with pivot 1 all of it goes below
    // and the top edge stays.
    float p = c->pivot.y;
    out.contentMin -= excess * p;
    out.contentMax += excess * (1 - p);
  }
  return true;
}

float ScrollRect::CalculateOffset(float deltaY) const {
  if (movementType == MovementType::Unrestricted) return 0;
  Bounds b;
  if (!GetBounds(b)) return 0;
  float shift = deltaY * b.pixelsPerUnit;
  // With the view at 0 to 500 and content at 0 to 800, a shift of 50 puts the content's bottom at
  // 50, so minOffset is -50 and pulls it back to the edge.
  float minOffset = b.viewMin - (b.contentMin + shift);
  float maxOffset = b.viewMax - (b.contentMax + shift);
  float offset = 0;
  if (maxOffset > kEpsilon)
    offset = maxOffset;  // the content's top is below the viewport's top
  else if (minOffset < -kEpsilon)
    offset = minOffset;  // the content's bottom is above the viewport's bottom
  return offset / b.pixelsPerUnit;
}

void ScrollRect::SetContentY(float y) {
  RectTransform* c = content.Get();
  // Returning on an unchanged y keeps listeners from being called when nothing moved.
  if (!c || c->anchoredPosition.y == y) return;
  c->anchoredPosition.y = y;
  onValueChanged.Invoke(VerticalNormalizedPosition());
}

float ScrollRect::VerticalNormalizedPosition() const {
  Bounds b;
  if (!GetBounds(b)) return 0;
  float hidden = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
  // With nothing hidden the ratio below would divide by about zero, so only the two end values are
  // returned.
  if (hidden <= kEpsilon) return b.viewMin > b.contentMin + kEpsilon ? 1.0f : 0.0f;
  return (b.viewMin - b.contentMin) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  Bounds b;
  RectTransform* c = content.Get();
  if (!c || !GetBounds(b)) return;
  float hidden = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
  // The inverse of the getter: with 300 pixels hidden, 0.5 puts the content's bottom 150 pixels
  // below the viewport's.
  float wantedMin = b.viewMin - value * hidden;
  SetContentY(c->anchoredPosition.y + (wantedMin - b.contentMin) / b.pixelsPerUnit);
  _prevY = c->anchoredPosition.y;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*event*/) {
  // A press stops a running glide even if no drag follows.
  _velocity = 0;
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  RectTransform* c = content.Get();
  if (event.button != InputButton::Left || !IsActiveAndEnabled() || !vertical || !c) return;
  _dragging = true;
  // Event positions grow downwards; negated, their differences have y up like the content's.
  _pointerStartY = -event.position.y;
  _contentStartY = c->anchoredPosition.y;
}

void ScrollRect::OnDrag(PointerEventData& event) {
  RectTransform* c = content.Get();
  if (!_dragging || !c || !vertical) return;
  Bounds b;
  if (!GetBounds(b)) return;
  float pointerY = -event.position.y;
  // Measured from the start of the drag, not added up per event, so after overshooting an edge the
  // content moves again only once the pointer has come back. At 2 pixels per unit, 60 pixels up
  // moves it 30 units.
  float y = _contentStartY + (pointerY - _pointerStartY) / b.pixelsPerUnit;
  y += CalculateOffset(y - c->anchoredPosition.y);
  SetContentY(y);
}

void ScrollRect::OnEndDrag(PointerEventData& /*event*/) {
  // The speed is kept, and the next LateUpdate starts the glide from it.
  _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& event) {
  RectTransform* c = content.Get();
  if (!c || !vertical || _dragging || !IsActiveAndEnabled()) return;
  _velocity = 0;
  // The content's anchored y grows as it moves up, which shows what lies below.
  float y = c->anchoredPosition.y - event.scrollDelta * scrollSensitivity;
  y += CalculateOffset(y - c->anchoredPosition.y);
  SetContentY(y);
  _prevY = c->anchoredPosition.y;
}

void ScrollRect::OnDisable() {
  _dragging = false;
  _velocity = 0;
  // Makes the first LateUpdate after enabling record a fresh position before any speed is
  // measured.
  _hasPrev = false;
  UiBehaviour::OnDisable();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = static_cast<float>(gameObject->GetWorld().DeltaTime());
  if (!vertical) {
    _velocity = 0;
    _dragging = false;
  }
  if (!_dragging && _velocity != 0) {
    float y = c->anchoredPosition.y;
    if (inertia) {
      // The exponent makes the slowdown independent of the frame rate: two steps of half a second
      // multiply to the same factor as one of a second.
      _velocity *= std::pow(decelerationRate, dt);
      if (std::abs(_velocity) < kStopSpeed) _velocity = 0;
      y += _velocity * dt;
    } else {
      _velocity = 0;
    }
    float offset = CalculateOffset(y - c->anchoredPosition.y);
    if (offset != 0) {
      y += offset;
      _velocity = 0;  // stopped at the edge
    }
    SetContentY(y);
  }
  // Needs a recorded position and a nonzero time step to divide by. The blend smooths out jerks:
  // at a step of 0.02 seconds the speed moves a fifth of the way to the measured one.
  if (_dragging && inertia && _hasPrev && dt > 0) {
    float moved = (c->anchoredPosition.y - _prevY) / dt;
    _velocity = Lerp(_velocity, moved, std::min(1.0f, dt * 10));
  }
  _prevY = c->anchoredPosition.y;
  _hasPrev = true;
}

}  // namespace Brixel::Engine
