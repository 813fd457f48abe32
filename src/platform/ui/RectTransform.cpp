// Rectangle layout: anchors and pivot resolved against the parent, kept in step with the object's transform.
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "base/ScratchBuffer.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace Brixel::Engine {

// Resolves anchored rectangles into screen space by walking from the outermost canvas, or from the
// screen when there is none, down to the queried element. Each step hands its result to the next
// as the parent layout. An ancestor's layout group arranges its children before they are resolved,
// because it writes the anchors, sizes and positions that step reads. The screen rectangle, corner
// and point queries all go through Resolve, so each call computes afresh and may write transforms.
// Widgets register on enable, which lets the walks reach a group without searching components.
UiLayout ScreenLayout(const World& world) {
  UiLayout layout;
  layout.rect = {0, 0, static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())};
  return layout;
}

// ---- UiBehaviour ----

RectTransform* UiBehaviour::rectTransform() const {
  if (!_rect && gameObject) {
    _rect = RectTransform::Of(gameObject);
    if (!_rect) _rect = gameObject->AddComponent<RectTransform>();
  }
  return _rect;
}

void UiBehaviour::OnEnable() {
  if (auto* rt = rectTransform()) rt->AttachWidget(this);
}

void UiBehaviour::OnDisable() {
  // Uses the cached pointer, not rectTransform(), so disabling a widget never adds a
  // RectTransform.
  if (_rect) _rect->DetachWidget(this);
}

// ---- RectTransform ----

void RectTransform::Awake() {
  // Components wake in the order they were added, so the first awake is the first of the object's.
  if (!gameObject->UiRect()) gameObject->SetUiRect(this);
  if (gameObject->GetComponents<RectTransform>().size() > 1)
    Log::Warning("Object \"" + gameObject->name +
                 "\" has more than one RectTransform: only the first is used (add the RectTransform before "
                 "the widgets, or let the widgets add it)");
}

void RectTransform::OnDestroy() {
  // Only the registered RectTransform clears the slot, so destroying a surplus one leaves the
  // object's first in use.
  if (gameObject->UiRect() == this) gameObject->SetUiRect(nullptr);
}

void RectTransform::SetInsets(float left, float top, float right, float bottom) {
  // Offsets have y up and point right, so the right and top insets are negated to move the
  // upper-right corner inwards. Insets of 10 all round end with a sizeDelta of -20 on both axes:
  // 20 units less than the parent.
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

LocalRect RectTransform::ScreenFrameIn(const UiSpace& space) const {
  const World& world = gameObject->GetWorld();
  const EdgeInsets& e = *screenFrame;
  // The UI's space has its origin at the screen's bottom-left with y up.
  Vec2 a = space.ToLocal({e.left, e.bottom});
  Vec2 b = space.ToLocal(
      {static_cast<float>(world.ScreenWidth()) - e.right, static_cast<float>(world.ScreenHeight()) - e.top});
  // A negative scale swaps the two corners, hence the minimum and the absolute differences.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 RectTransform::OffsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
  // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, position
  // 0 and size 100, raising the offset from -50 to -30 gives size 80 and position 10, and the
  // other corner stays at 10 + 40 = 50.
  Vec2 change = offset - OffsetMin();
  sizeDelta = sizeDelta - change;
  anchoredPosition = anchoredPosition + Vec2{change.x * (1 - pivot.x), change.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 offset) {
  // The mirror case: the size grows by the change and the position by the pivot's share of it,
  // which keeps OffsetMin as it was.
  Vec2 change = offset - OffsetMax();
  sizeDelta = sizeDelta + change;
  anchoredPosition = anchoredPosition + Vec2{change.x * pivot.x, change.y * pivot.y};
}

UiLayout RectTransform::Resolve() const {
  // Querying the layout also takes over pending transform writes, which only makes visible what the next
  // frame's layout would show anyway; hence the const query may update the element.
  auto* self = const_cast<RectTransform*>(this);
  // The usual UI tree is a few levels deep: its path is kept without allocating.
  size_t depth = 0;
  for (GameObject* o = gameObject; o; o = o->Parent()) ++depth;
  ScratchBuffer<GameObject*, 24> path(depth);
  size_t root = 0;
  bool hasCanvas = false;
  size_t n = 0;
  for (GameObject* o = gameObject; o; o = o->Parent()) {
    path[n++] = o;
    if (o->GetComponent<Canvas>()) {
      // Overwritten at each canvas on the way up, so it ends at the outermost one; a nested canvas
      // is then resolved like an ordinary element.
      root = n - 1;
      hasCanvas = true;
    }
  }
  UiLayout layout;
  size_t next;  // index of the first element to resolve inside `layout`, plus one
  if (hasCanvas) {
    GameObject* canvasObject = path[root];
    layout = canvasObject->GetComponent<Canvas>()->RootLayout();
    // The canvas's own object already has its final layout, so no step is applied to it.
    if (root == 0) return layout;
    if (auto* rt = RectTransform::Of(canvasObject))
      if (auto* group = rt->AttachedLayout()) group->Arrange(layout.rect);
    // The loop decrements before its first use, so it starts at the canvas's child. For element,
    // panel, canvas, root is 2 and the steps run for index 1, then 0. Without a canvas it starts
    // at the topmost object.
    next = root;
  } else {
    layout = ScreenLayout(gameObject->GetWorld());
    next = depth;
  }
  for (size_t i = next; i-- > 0;) {
    GameObject* o = path[i];
    RectTransform* rt = i == 0 ? self : RectTransform::Of(o);
    if (!rt) continue;  // an object without a rectangle passes its parent's layout through
    layout = rt->ResolveIn(layout);
    // The element's own group is not run here: it writes only the children, which have no effect
    // on this rectangle.
    if (i > 0)
      if (auto* group = rt->AttachedLayout()) group->Arrange(layout.rect);
  }
  return layout;
}

namespace {
void LayoutChildren(GameObject* object, const UiLayout& layout) {
  for (GameObject* child : object->Children()) {
    if (child->IsDestroyed()) continue;
    // A child without a RectTransform hands this layout on to its own children unchanged.
    UiLayout childLayout = layout;
    if (auto* rt = RectTransform::Of(child)) {
      childLayout = rt->ResolveIn(layout);
      // Must come before the recursion, which reads the values the group writes into the children.
      if (auto* group = rt->AttachedLayout()) group->Arrange(childLayout.rect);
    }
    LayoutChildren(child, childLayout);
  }
}
}  // namespace

void RectTransform::ForceUpdate() {
  UiLayout layout = Resolve();
  // Resolve arranges the groups of the ancestors only, so this element's own group has to run
  // before its children are laid out.
  if (_layout) _layout->Arrange(layout.rect);
  LayoutChildren(gameObject, layout);
}

ScreenRect RectTransform::GetScreenRect() const {
  return Resolve().ToScreenRect(static_cast<float>(gameObject->GetWorld().ScreenHeight()));
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  UiLayout layout = Resolve();
  const LocalRect& r = layout.rect;
  auto corner = [&](float x, float y) {
    Vec2 p = layout.space.ToScreen({x, y});
    // The layout is two-dimensional; the depth is taken from the transform, which Resolve has just
    // brought in step.
    return Vec3{p.x, p.y, gameObject->transform.Position().z};
  };
  return {corner(r.x, r.y), corner(r.x, r.y + r.height), corner(r.x + r.width, r.y + r.height),
          corner(r.x + r.width, r.y)};
}

Vec2 RectTransform::ScreenPointToLocal(Vec2 screenPoint) const {
  UiLayout layout = Resolve();
  float h = static_cast<float>(gameObject->GetWorld().ScreenHeight());
  // Flips y, since the point counts from the top and the UI space from the bottom: on a screen
  // 1000 high, y 200 becomes 800.
  return layout.space.ToLocal({screenPoint.x, h - screenPoint.y});
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  return GetScreenRect().Contains(screenPoint.x, screenPoint.y);
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  // Does not stop at the first match, so the result is the same outermost canvas that Resolve
  // starts from.
  for (GameObject* o = gameObject; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::AttachWidget(UiBehaviour* widget) {
  if (auto* g = dynamic_cast<Graphic*>(widget)) {
    if (_graphic && _graphic != g)
      Log::Warning("Object \"" + gameObject->name +
                   "\" has more than one enabled Graphic: only the last is drawn");
    _graphic = g;
  }
  if (auto* g = dynamic_cast<CanvasGroup*>(widget)) _group = g;
  if (auto* l = dynamic_cast<LayoutGroup*>(widget)) _layout = l;
}

void RectTransform::DetachWidget(UiBehaviour* widget) {
  // A slot is cleared only by the widget it holds, so disabling one that a later widget replaced
  // does not detach its successor.
  if (_graphic == widget) _graphic = nullptr;
  if (_group == widget) _group = nullptr;
  if (_layout == widget) _layout = nullptr;
}

}  // namespace Brixel::Engine
