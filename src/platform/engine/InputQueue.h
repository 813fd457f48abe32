// Input that a program pushes instead of a person: scripts, tests and the page's own events.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/engine/Backend.h"

namespace Brixel::Engine {

// Events waiting for the polls of a backend. Each push adds to the events of the next poll, except that a
// tap's press and release come out of two successive polls, and anything pushed after a tap comes after its
// release.
class InputQueue {
 public:
  void PushPointerDown(float x, float y);
  void PushPointerUp(float x, float y);
  void PushPointerMove(float x, float y);
  void PushTap(float x, float y);
  void PushFocus(bool hasFocus);
  void PushPause(bool paused);
  void PushQuit();
  void PushResize(int width, int height);
  void PushKey(Key key);
  // A turn of the wheel (or a trackpad's scroll) with the pointer at (x, y).
  void PushWheel(float notches, float x, float y);
  // The events of the next poll.
  std::vector<InputEvent> Poll();
  // The same, for a backend's screen: a Resize among them gives the screen its new size, as a real
  // window's takes it when the event is handed out.
  std::vector<InputEvent> Poll(int& screenWidth, int& screenHeight);
  // Polls that still have events waiting.
  size_t PendingPolls() const { return _batches.size(); }

 private:
  struct Batch {
    std::vector<InputEvent> events;
    bool closed = false;  // later events go to a later poll
  };
  void Push(InputEvent event);
  void PushAlone(InputEvent event);

  std::deque<Batch> _batches;
};

}  // namespace Brixel::Engine
