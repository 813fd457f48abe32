// The UI system: pointer routing to the topmost target, per-frame layout, and drawing of the canvases.
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"

namespace Brixel::Engine {

namespace {

// What the walk down a canvas tree carries from parent to child.
struct NodeState {
  UiLayout layout;
  float alpha = 1;
  bool blocksRaycasts = true;
  float rotation = 0;  // counter-clockwise degrees, summed down the tree
  bool clipped = false;
  ScreenRect clip;  // top-left pixels: the intersection of the masks above, when clipped
};

// What stays the same for a whole walk.
struct WalkContext {
  float screenHeight = 0;
  const std::vector<RectMask2D*>& masks;
  bool layOutHidden = true;  // lay out what a mask of no area hides, as the late frame does

  // Masks are few, so a scan of the enabled ones beats a component search on every object.
  bool HasMask(const GameObject* object) const {
    for (const RectMask2D* m : masks)
      if (m->gameObject == object) return true;
    return false;
  }
};

// Lays out one object inside its parent's state, which `state` holds on entry; false when the object is
// not shown. Always inlined: in the walks over every element of every frame a call costs about as much.
[[gnu::always_inline]] inline bool EnterNode(GameObject* object, const Canvas* root, NodeState& state,
                                             RectTransform*& rt) {
  if (!object->ActiveInHierarchy() || object->IsDestroyed()) return false;
  rt = RectTransform::Of(object);
  if (root) {
    state.layout = root->RootLayout();
  } else {
    if (rt) state.layout = rt->ResolveIn(state.layout);
    state.rotation += object->transform.localRotation;
  }
  if (rt) {
    if (CanvasGroup* group = rt->AttachedGroup()) {
      state.alpha *= group->alpha;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    if (LayoutGroup* layout = rt->AttachedLayout()) layout->Arrange(state.layout.rect);
  }
  return true;
}

// A mask on the object narrows the clip of what is below it (the object itself is not clipped by it).
void EnterMask(const GameObject* object, const WalkContext& walk, NodeState& state) {
  if (walk.masks.empty() || !walk.HasMask(object)) return;
  ScreenRect own = state.layout.ToScreenRect(walk.screenHeight);
  state.clip = state.clipped ? state.clip.Intersect(own) : own;
  state.clipped = true;
}

// Where a command can put pixels, to tell whether it can show inside a clip at all.
ScreenRect DrawnBounds(const DrawCommand& cmd) {
  ScreenRect r = cmd.rect;
  if (cmd.rotation != 0) {
    // Whatever the angle, a rectangle turned about its centre stays inside the circle through its corners.
    float reach = std::hypot(r.w, r.h) * 0.5f;
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    r = {cx - reach, cy - reach, reach * 2, reach * 2};
  }
  if (cmd.kind == DrawCommand::Kind::Text) {
    // A word wider than the rectangle or one line too many runs past it, by about a line.
    float m = cmd.fontSize;
    r = {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
  }
  return r;
}

// Gives the commands from `first` on the clip, dropping those that cannot show inside it.
void ClipCommands(DrawList& list, size_t first, const ScreenRect& clip) {
  list.KeepFrom(first, [&](DrawCommand& cmd) {
    if (!DrawnBounds(cmd).Overlaps(clip)) return false;
    cmd.clipped = true;
    cmd.clip = clip;
    return true;
  });
}

// Lays out a tree and notes, in drawing order, each graphic that shows with where it is drawn (into
// `items`, when given). Under a mask of no area nothing can show, and the layout below is kept current only
// when `layOutHidden` says so.
void LayoutTree(GameObject* object, NodeState state, const Canvas* root, const WalkContext& walk,
                std::vector<UiDrawItem>* items) {
  RectTransform* rt = nullptr;
  if (!EnterNode(object, root, state, rt)) return;
  if (items && state.clipped && !(state.clip.w > 0 && state.clip.h > 0)) {
    if (!walk.layOutHidden) return;
    items = nullptr;
  }
  if (items) {
    if (rt)
      if (const Graphic* g = rt->AttachedGraphic()) {
        GraphicDrawContext context;
        context.rect = state.layout.ToScreenRect(walk.screenHeight);
        context.alpha = state.alpha;
        context.rotation = -state.rotation;
        context.scale = std::abs(state.layout.space.scale.y);
        context.flipX = state.layout.space.scale.x < 0;
        context.flipY = state.layout.space.scale.y < 0;
        items->push_back({g, context, state.clipped, state.clip});
      }
    EnterMask(object, walk, state);
  }
  const auto& children = object->Children();
  for (size_t i = 0; i < children.size(); ++i) LayoutTree(children[i], state, nullptr, walk, items);
}

// The topmost hit in a tree: the walk is the drawing order reversed (last child first, children before
// their parent), so the first hit is the one drawn on top.
GameObject* RaycastTree(GameObject* object, const NodeState& parent, const Canvas* root,
                        const WalkContext& walk, Vec2 p) {
  NodeState state = parent;
  RectTransform* rt = nullptr;
  if (!EnterNode(object, root, state, rt)) return nullptr;
  if (!state.blocksRaycasts) return nullptr;
  // Outside the masks above, neither this object nor anything below it can be hit.
  if (state.clipped && !state.clip.Contains(p.x, p.y)) return nullptr;
  NodeState below = state;
  EnterMask(object, walk, below);
  const auto& children = object->Children();
  for (size_t i = children.size(); i-- > 0;)
    if (GameObject* hit = RaycastTree(children[i], below, nullptr, walk, p)) return hit;
  if (rt)
    if (Graphic* g = rt->AttachedGraphic(); g && g->raycastTarget)
      if (state.layout.ToScreenRect(walk.screenHeight).Contains(p.x, p.y)) return object;
  return nullptr;
}

}  // namespace

// ---- Registration ----

void UiSystem::RegisterCanvas(Canvas* canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  std::erase(_canvases, canvas);
}

void UiSystem::RegisterSelectable(Selectable* selectable) {
  if (std::find(_selectables.begin(), _selectables.end(), selectable) == _selectables.end())
    _selectables.push_back(selectable);
}

void UiSystem::UnregisterSelectable(Selectable* selectable) {
  std::erase(_selectables, selectable);
}

void UiSystem::RegisterMask(RectMask2D* mask) {
  if (std::find(_masks.begin(), _masks.end(), mask) == _masks.end()) _masks.push_back(mask);
}

void UiSystem::UnregisterMask(RectMask2D* mask) {
  std::erase(_masks, mask);
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  SortedCanvases(out);
  return out;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  // Canvases are few: an insertion keeps equal orders in the order they were enabled without the buffer
  // that a stable sort allocates.
  for (Canvas* c : _canvases)
    if (c->IsRootCanvas()) {
      auto at = std::upper_bound(out.begin(), out.end(), c, [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
      });
      out.insert(at, c);
    }
}

// ---- Frame ----

void UiSystem::RefreshSelectables() {
  for (size_t i = 0; i < _selectables.size(); ++i) _selectables[i]->Refresh();
}

void UiSystem::ForceUpdateCanvases() {
  LayOut(nullptr, true);
}

void UiSystem::LayOut(std::vector<UiDrawItem>* items, bool layOutHidden) {
  RefreshSelectables();
  WalkContext walk{static_cast<float>(_world.ScreenHeight()), _masks, layOutHidden};
  // Taken out while in use, so that a nested call cannot change the list being walked.
  std::vector<Canvas*> sorted = std::move(_sorted);
  SortedCanvases(sorted);
  for (Canvas* c : sorted) LayoutTree(c->gameObject, NodeState{}, c, walk, items);
  _sorted = std::move(sorted);
}

void UiSystem::OnLateFrame() {
  // When the step draws, the walk also notes what to draw: nothing runs between here and the drawing that
  // could move or change a UI element unless the world says so (see OnDraw).
  _drawItems.clear();
  _drawItemsFrame = -1;
  if (!_world.GetBackend() || !_world.StepDraws()) {
    LayOut(nullptr, true);
    return;
  }
  LayOut(&_drawItems, true);
  _drawItemsFrame = _world.FrameCount();
}

void UiSystem::OnDraw(DrawList& list) {
  if (!(_world.DrawFollowsLateFrame() && _drawItemsFrame == _world.FrameCount())) {
    // Objects were destroyed or built since the late frame, or this is a draw outside a step.
    _drawItems.clear();
    LayOut(&_drawItems, false);
  }
  _drawItemsFrame = -1;
  for (const UiDrawItem& item : _drawItems) {
    size_t first = list.Commands().size();
    item.graphic->AppendDraw(list, item.context);
    if (item.clipped) ClipCommands(list, first, item.clip);
  }
  _drawItems.clear();
}

GameObject* UiSystem::RaycastTop(Vec2 screenPoint) const {
  WalkContext walk{static_cast<float>(_world.ScreenHeight()), _masks};
  auto canvases = SortedCanvases();
  for (size_t i = canvases.size(); i-- > 0;)
    if (GameObject* hit = RaycastTree(canvases[i]->gameObject, NodeState{}, canvases[i], walk, screenPoint))
      return hit;
  return nullptr;
}

// ---- Pointer ----

bool UiSystem::OnInput(const InputEvent& event) {
  Vec2 p{event.x, event.y};
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      return PointerDown(p);
    case InputEvent::Kind::Wheel:
      return Scroll(p, event.wheel);
    case InputEvent::Kind::PointerMove:
      if (!_pressing) return false;
      PointerMove(p);
      return true;
    case InputEvent::Kind::PointerUp:
      if (!_pressing) return false;
      if (!(p == _event.position)) PointerMove(p);
      Release(p, true);
      return true;
    default:
      return false;
  }
}

bool UiSystem::PointerDown(Vec2 p) {
  if (_pressing) Release(_event.position, false);  // a release that never came
  GameObject* hit = RaycastTop(p);
  if (!hit) return false;
  _world.GetInput().SetPressTakenByUi(true);
  _pressing = true;
  _dragging = false;
  _event = PointerEventData{};
  _event.position = _event.pressPosition = p;

  // The press goes to the nearest object that handles presses, else to the nearest that handles clicks; a
  // drag goes to the nearest drag handler (a scroll view around a button, for instance).
  GameObject* press = nullptr;
  for (GameObject* o = hit; o && !press; o = o->Parent())
    if (ExecuteOn<PointerDownHandler>(o, [&](PointerDownHandler& h) { h.OnPointerDown(_event); })) press = o;
  if (!press) press = FindHandlerObject<PointerClickHandler>(hit);
  _pressObject = press ? press->Ref() : ObjectRef();
  _event.pointerPress = press;
  GameObject* drag = FindHandlerObject<DragHandler>(hit);
  _dragObject = drag ? drag->Ref() : ObjectRef();
  if (drag) ExecuteOn<DragHandler>(drag, [&](DragHandler& h) { h.OnInitializePotentialDrag(_event); });
  return true;
}

// The wheel goes to the nearest scroll handler under the pointer, whatever is pressed.
bool UiSystem::Scroll(Vec2 p, float notches) {
  GameObject* hit = RaycastTop(p);
  GameObject* target = hit ? FindHandlerObject<ScrollHandler>(hit) : nullptr;
  if (!target) return false;
  PointerEventData wheel;
  wheel.position = p;
  wheel.scrollDelta = notches;
  ExecuteOn<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(wheel); });
  return true;
}

void UiSystem::PointerMove(Vec2 p) {
  _event.delta = p - _event.position;
  _event.position = p;
  _event.pointerPress = _pressObject.Get();
  GameObject* drag = _dragObject.Get();
  if (!drag) return;
  if (!_dragging) {
    Vec2 d = p - _event.pressPosition;
    bool far = std::sqrt(d.x * d.x + d.y * d.y) >= dragThreshold;
    if (!_event.useDragThreshold || far) {
      _dragging = true;
      _event.dragging = true;
      ExecuteOn<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(_event); });
      // The drag takes the press over: the pressed control lets go and will not click.
      GameObject* press = _pressObject.Get();
      if (press && press != drag) {
        ExecuteOn<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(_event); });
        _event.eligibleForClick = false;
        _pressObject.Reset();
        _event.pointerPress = nullptr;
      }
    }
  }
  if (_dragging)
    if (GameObject* d = _dragObject.Get())
      ExecuteOn<DragHandler>(d, [&](DragHandler& h) { h.OnDrag(_event); });
}

void UiSystem::Release(Vec2 p, bool allowClick) {
  _event.position = p;
  GameObject* press = _pressObject.Get();
  _event.pointerPress = press;
  if (press) ExecuteOn<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(_event); });
  if (allowClick && press && _event.eligibleForClick) {
    GameObject* over = RaycastTop(p);
    GameObject* clickTarget = over ? FindHandlerObject<PointerClickHandler>(over) : nullptr;
    if (clickTarget == press && _pressObject.Get())
      ExecuteOn<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(_event); });
  }
  if (_dragging)
    if (GameObject* d = _dragObject.Get())
      ExecuteOn<DragHandler>(d, [&](DragHandler& h) { h.OnEndDrag(_event); });
  _pressing = false;
  _dragging = false;
  _pressObject.Reset();
  _dragObject.Reset();
  _event.pointerPress = nullptr;
}

UiSystem& InstallUiSystem(World& world) {
  if (auto* existing = world.GetSystem<UiSystem>()) return *existing;
  auto system = std::make_unique<UiSystem>(world);
  UiSystem* raw = system.get();
  world.AddSystem(std::move(system));
  return *raw;
}

bool ExecuteClick(GameObject* object) {
  GameObject* target = FindHandlerObject<PointerClickHandler>(object);
  if (!target) return false;
  PointerEventData event;
  if (auto* rt = RectTransform::Of(target)) {
    ScreenRect r = rt->GetScreenRect();
    event.position = event.pressPosition = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  event.pointerPress = target;
  return ExecuteOn<PointerClickHandler>(target, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
}

}  // namespace Brixel::Engine
