// Pointer events of the UI: the event data and the handler interfaces that components implement.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Brixel::Engine {

enum class InputButton { Left, Right, Middle };

struct PointerEventData {
  Vec2 position;       // screen pixels, top-left origin
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event
  InputButton button = InputButton::Left;
  bool dragging = false;
  // A drag handler may clear this when the press may start a drag (a slider follows the pointer at once).
  bool useDragThreshold = true;
  // Cleared when a drag took the press over: the release is then no click.
  bool eligibleForClick = true;
  GameObject* pointerPress = nullptr;  // the object that received the press, if any
  float scrollDelta = 0;               // a wheel's notches away from the user (negative: towards)
};

// A component receives an event when it implements the interface, is enabled and its object is active.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};

// Pressed and released over the same object (and not turned into a drag).
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // At the press, before any drag.
  virtual void OnInitializePotentialDrag(PointerEventData& /*event*/) {}
  virtual void OnBeginDrag(PointerEventData& /*event*/) {}
  virtual void OnDrag(PointerEventData& event) = 0;
  virtual void OnEndDrag(PointerEventData& /*event*/) {}
};

// The wheel or a trackpad turned over the object.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& event) = 0;
};

// The object at or above `from` with an active, enabled component implementing H, or null.
template <typename H>
GameObject* FindHandlerObject(GameObject* from) {
  for (GameObject* o = from; o; o = o->Parent()) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
  }
  return nullptr;
}

// Calls fn on every active, enabled component of `object` implementing H; returns whether one ran.
template <typename H, typename Fn>
bool ExecuteOn(GameObject* object, Fn&& fn) {
  if (!object || !object->ActiveInHierarchy() || object->IsDestroyed()) return false;
  std::vector<Handle<Component>> targets;
  for (const auto& c : object->Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.push_back(c->Ref());
  bool ran = false;
  for (auto& h : targets)
    if (Component* c = h.Get())
      if (c->IsActiveAndEnabled()) {
        fn(*dynamic_cast<H*>(c));
        ran = true;
      }
  return ran;
}

// A click on an object as if the player tapped it (for tools and tests): the nearest click handler at or
// above the object receives it, without a raycast. Returns whether a handler received it.
bool ExecuteClick(GameObject* object);

}  // namespace Brixel::Engine
