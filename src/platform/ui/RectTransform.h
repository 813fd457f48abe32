// The layout rectangle of a UI element: anchors, pivot, anchored position and size inside its parent.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "platform/engine/DrawList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Brixel::Engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectTransform;

// A rectangle in an element's own space: canvas units, y up, origin at the element's pivot.
struct LocalRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const LocalRect&, const LocalRect&) = default;
};

// Maps an element's local space to screen pixels with the origin at the bottom-left, the space of
// Input::MousePosition (and of the transforms of UI objects, which the layout keeps in step).
struct UiSpace {
  Vec2 origin;
  Vec2 scale{1, 1};
  Vec2 ToScreen(Vec2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
  Vec2 ToLocal(Vec2 screen) const {
    return {scale.x == 0 ? 0 : (screen.x - origin.x) / scale.x,
            scale.y == 0 ? 0 : (screen.y - origin.y) / scale.y};
  }
};

// Bands along the edges of the screen, in screen pixels, that a layout keeps free (an ad banner's place).
struct EdgeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Where an element is: its space and its rectangle in that space.
struct UiLayout {
  UiSpace space;
  LocalRect rect;
  // The on-screen rectangle in top-left pixels, for a screen of the given height.
  ScreenRect ToScreenRect(float screenHeight) const {
    Vec2 a = space.ToScreen(rect.Min());
    Vec2 b = space.ToScreen(rect.Max());
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return {x0, screenHeight - y1, x1 - x0, y1 - y0};
  }
};

// The base of the UI components that a RectTransform draws, groups or lays out: on enable they attach
// to the RectTransform of their object (adding one when there is none), so the UI system reaches them
// without searching every frame.
class UiBehaviour : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // The RectTransform of this object (created on first use when missing).
  RectTransform* rectTransform() const;

 private:
  mutable RectTransform* _rect = nullptr;
};

// Layout values follow the well-known engine: the anchors are fractions of the parent's rectangle, the
// anchored position is the pivot's offset from the anchor reference point, sizeDelta is the size minus
// the distance between the anchors. The transform's local scale scales the rectangle about the pivot.
//
// The transform of a UI object mirrors its layout: whenever the layout is computed, localPosition is set
// to the pivot's position in the parent's space (canvas units, y up, from the parent's pivot), and the
// canvas's own transform maps canvas units to screen pixels (bottom-left origin). So transform.Position()
// of a UI element is its pivot in screen pixels, and writing the transform (SetPosition, a Move tween,
// SetParent keeping the world position) moves the element: a changed localPosition is taken over into
// anchoredPosition at the next layout, unless anchoredPosition was also written since, which then wins.
// The layout is computed on demand (every query) and for all canvases once per frame by the UI system.
// Rotation is not part of the layout (images are drawn rotated about their centre).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // When set, the element lays out inside the screen less these bands instead of inside its parent's
  // rectangle: a backdrop or a darkening panel that reaches under the edges its canvas keeps free, or a popup
  // whose own banner is not the scene's.
  std::optional<EdgeInsets> screenFrame;

  void Awake() override;
  void OnDestroy() override;

  // The RectTransform of an object (the first one, when there are more), or null.
  static RectTransform* Of(const GameObject* object) {
    if (Component* rect = object->UiRect()) return static_cast<RectTransform*>(rect);
    return object->GetComponent<RectTransform>();
  }

  // Stretches to the parent's edges with the given insets (positive = inwards).
  void SetInsets(float left, float top, float right, float bottom);
  // Fills the parent exactly.
  void Stretch() { SetInsets(0, 0, 0, 0); }
  // Fixed size, anchored at one point of the parent.
  void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
  // The lower-left and upper-right corners relative to their anchors.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 offset);
  void SetOffsetMax(Vec2 offset);

  // The rectangle in its own space (origin at the pivot, canvas units).
  LocalRect Rect() const { return Resolve().rect; }
  // The on-screen rectangle in top-left pixels.
  ScreenRect GetScreenRect() const;
  // Corners in screen pixels with the origin at the bottom-left (the UI's world space), in the order
  // bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  // A top-left screen point in this element's local space, and whether the rectangle contains it.
  Vec2 ScreenPointToLocal(Vec2 screenPoint) const;
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  // The outermost canvas above (or on) this object, or null.
  Canvas* GetCanvas() const;

  // Lays out this element and everything below it now (layout groups arrange, transforms follow).
  void ForceUpdate();

  // The layout from the root canvas down to this element (with the screen as the parent when the
  // object is not under a canvas).
  UiLayout Resolve() const;
  // One step of the layout: this element inside its parent's layout. Keeps the transform in step.
  UiLayout ResolveIn(const UiLayout& parent);

  // Components that the UI system reaches through the RectTransform (set while they are enabled).
  void AttachWidget(UiBehaviour* widget);
  void DetachWidget(UiBehaviour* widget);
  Graphic* AttachedGraphic() const { return _graphic; }
  CanvasGroup* AttachedGroup() const { return _group; }
  LayoutGroup* AttachedLayout() const { return _layout; }

 private:
  // The screen less screenFrame, in a parent's space.
  LocalRect ScreenFrameIn(const UiSpace& space) const;
  // The values written at the last layout, to tell which of the two positions changed since.
  Vec2 _syncedLocal;
  Vec2 _syncedAnchored;
  Graphic* _graphic = nullptr;
  CanvasGroup* _group = nullptr;
  LayoutGroup* _layout = nullptr;
};

// Inline: the UI's walks run it for every element in every frame.
inline UiLayout RectTransform::ResolveIn(const UiLayout& parent) {
  const LocalRect pr = screenFrame ? ScreenFrameIn(parent.space) : parent.rect;
  Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  Vec2 span = aMax - aMin;
  Vec2 size = span + sizeDelta;
  Vec2 reference{aMin.x + span.x * pivot.x, aMin.y + span.y * pivot.y};

  Transform& t = gameObject->transform;
  Vec2 local{t.localPosition.x, t.localPosition.y};
  if (!(local == _syncedLocal) && anchoredPosition == _syncedAnchored) anchoredPosition = local - reference;
  Vec2 pivotPosition = reference + anchoredPosition;
  t.localPosition.x = pivotPosition.x;
  t.localPosition.y = pivotPosition.y;
  _syncedLocal = pivotPosition;
  _syncedAnchored = anchoredPosition;

  UiLayout out;
  out.space.origin = parent.space.ToScreen(pivotPosition);
  out.space.scale = {parent.space.scale.x * t.localScale.x, parent.space.scale.y * t.localScale.y};
  out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  return out;
}

// The layout of the whole screen in screen pixels, for elements that are not under a canvas.
UiLayout ScreenLayout(const World& world);

}  // namespace Brixel::Engine
