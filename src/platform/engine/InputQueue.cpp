/*
 * Queues pushed input in batches, one batch for each poll, so that a script can decide which
 * events the engine sees together and which it sees apart. The public pushes build an event and
 * hand it to Push, which appends to the newest batch, or to PushAlone, which then closes that
 * batch. Polling removes batches from the front, so events come out in the order they went in.
 */
#include "platform/engine/InputQueue.h"

namespace Brixel::Engine {

void InputQueue::Push(InputEvent event) {
  // A new batch is opened only when none is waiting or the newest is closed, so back() is valid
  // below.
  if (_batches.empty() || _batches.back().closed) _batches.emplace_back();
  _batches.back().events.push_back(event);
}

void InputQueue::PushAlone(InputEvent event) {
  Push(event);
  // The event may join an open batch, but nothing can follow it there. A move and then a tap give
  // two batches, move with press and then release; a key pushed next opens a third.
  _batches.back().closed = true;
}

void InputQueue::PushPointerDown(float x, float y) {
  Push(InputEvent::Pointer(InputEvent::Kind::PointerDown, x, y));
}
void InputQueue::PushPointerUp(float x, float y) {
  Push(InputEvent::Pointer(InputEvent::Kind::PointerUp, x, y));
}
void InputQueue::PushPointerMove(float x, float y) {
  Push(InputEvent::Pointer(InputEvent::Kind::PointerMove, x, y));
}

void InputQueue::PushTap(float x, float y) {
  // The engine must see one frame with the pointer pressed and a later one with it released.
  PushAlone(InputEvent::Pointer(InputEvent::Kind::PointerDown, x, y));
  PushAlone(InputEvent::Pointer(InputEvent::Kind::PointerUp, x, y));
}

void InputQueue::PushFocus(bool hasFocus) {
  Push(InputEvent::Flag(InputEvent::Kind::Focus, hasFocus));
}
void InputQueue::PushPause(bool paused) {
  Push(InputEvent::Flag(InputEvent::Kind::Pause, paused));
}
void InputQueue::PushQuit() {
  Push(InputEvent::Flag(InputEvent::Kind::Quit, false));
}

void InputQueue::PushResize(int width, int height) {
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  e.width = width;
  e.height = height;
  Push(e);
}

void InputQueue::PushKey(Key key) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.key = key;
  Push(e);
}

void InputQueue::PushWheel(float notches, float x, float y) {
  InputEvent e = InputEvent::Pointer(InputEvent::Kind::Wheel, x, y);
  e.wheel = notches;
  Push(e);
}

std::vector<InputEvent> InputQueue::Poll() {
  // An empty queue gives an empty list, and front() is never called on an empty deque.
  if (_batches.empty()) return {};
  std::vector<InputEvent> events = std::move(_batches.front().events);
  _batches.pop_front();
  return events;
}

std::vector<InputEvent> InputQueue::Poll(int& screenWidth, int& screenHeight) {
  std::vector<InputEvent> events = Poll();
  for (const auto& e : events) {
    // With several resizes in one batch the last one wins; with none the caller's sizes stay as
    // they were.
    if (e.kind == InputEvent::Kind::Resize) {
      screenWidth = e.width;
      screenHeight = e.height;
    }
  }
  return events;
}

}  // namespace Brixel::Engine
