// What a backend supplies to the engine: events in, a draw list and audio commands out.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/DrawList.h"

namespace Brixel::Engine {

// Keys the game answers. Back is the system's back: Android's back button, the browser's back.
enum class Key { Escape, Back };

struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerUp,
    PointerMove,
    Focus,
    Pause,
    Quit,
    Resize,
    KeyDown,
    Wheel
  } kind = Kind::PointerMove;
  float x = 0, y = 0;  // pointer position in screen pixels (top-left origin); Wheel: where the pointer is
  bool value = false;  // Focus: has focus; Pause: paused
  int width = 0, height = 0;  // Resize: new screen size
  Key key = Key::Escape;      // KeyDown
  float wheel = 0;  // Wheel: notches turned away from the user (negative: towards), fractions from a trackpad

  static InputEvent Pointer(Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent Flag(Kind kind, bool value) {
    InputEvent e;
    e.kind = kind;
    e.value = value;
    return e;
  }
};

struct AudioCommand {
  enum class Kind { Play, Stop, SetMute } kind = Kind::Play;
  int source = 0;    // id of the engine's audio source
  std::string clip;  // resource name of the clip, for example "Sounds/Tick"
  bool loop = false;
  bool mute = false;  // SetMute (and, for information, Play): the source's mute flag
  float volume = 1;   // SetMute (and, for information, Play): the source's volume, 0 to 1
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Events that happened since the last call.
  virtual std::vector<InputEvent> PollEvents() = 0;
  virtual void Present(const DrawList& list) = 0;
  // Presents a frame that the caller no longer needs. A backend that keeps the frame may take its commands
  // instead of copying them, leaving in the list what it held before (the caller reuses the storage).
  virtual void PresentFrame(DrawList& frame) { Present(frame); }
  virtual void PlayAudio(const std::vector<AudioCommand>& commands) = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Seconds of wall time since the backend started; headless backends return game time only.
  virtual double WallSeconds() = 0;
  // Desktop backends open web or store addresses in the user's browser; others only log them.
  virtual void OpenUrl(const std::string& url);
};

}  // namespace Brixel::Engine
