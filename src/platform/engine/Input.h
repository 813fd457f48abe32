// The pointer state of the current frame, as the game code reads it.
#pragma once

#include "platform/engine/Math.h"

namespace Brixel::Engine {

class Input {
 public:
  // Pressed this frame / released this frame / held.
  bool GetMouseButtonDown() const { return _down; }
  bool GetMouseButtonUp() const { return _up; }
  bool GetMouseButton() const { return _held; }
  // Screen point in pixels, origin bottom-left (as cameras convert it).
  Vec3 MousePosition() const { return _position; }
  // True when the press of this frame was taken by a user-interface target.
  bool PressTakenByUi() const { return _pressTakenByUi; }

  // Used by the world and the UI input router.
  void BeginFrame() {
    _down = _up = false;
    _pressTakenByUi = false;
  }
  void PointerDown(Vec3 p) {
    _down = _held = true;
    _position = p;
  }
  void PointerUp(Vec3 p) {
    _up = true;
    _held = false;
    _position = p;
  }
  void PointerMove(Vec3 p) { _position = p; }
  void SetPressTakenByUi(bool v) { _pressTakenByUi = v; }

 private:
  bool _down = false, _up = false, _held = false, _pressTakenByUi = false;
  Vec3 _position;
};

}  // namespace Brixel::Engine
