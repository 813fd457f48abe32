// Tests of the desktop backend under SDL's dummy video and audio drivers: event conversion and sound
// channels.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string, because the pointer from getenv may no longer be good
  // once setenv has run.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    setenv(name, value, 1);
  }
  // A variable that was not set before is removed again and not left empty, since the two can mean
  // different things to SDL.
  ~ScopedEnv() {
    if (_old)
      setenv(_name.c_str(), _old->c_str(), 1);
    else
      unsetenv(_name.c_str());
  }

 private:
  std::string _name;
  std::optional<std::string> _old;
};

using SdlBackendTest = BackendTest;

// SDL copies the event into its queue, so passing a local one is fine. A result of 0 would mean
// that it was filtered out, and the test would then wait for something that cannot arrive.
void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Motion and button data share one union inside SDL_Event, so just the member that fits the type
// is filled. The which argument names the device, and that is how mouse events made from a touch
// are marked.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// SDL gives finger positions as shares of the window from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(SDL_Window* window, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = event;
  return e;
}

SDL_Event App(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Fields left out are still compared, as 0 or false.
struct Want {
  K kind;
  float x = 0, y = 0;
  bool value = false;
};

void ExpectEvents(const std::vector<InputEvent>& got, const std::vector<Want>& want) {
  // A wrong count ends the helper here, before the loop could index past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_FLOAT_EQ(got[i].x, want[i].x);
    EXPECT_FLOAT_EQ(got[i].y, want[i].y);
    EXPECT_EQ(got[i].value, want[i].value);
  }
}

TEST_F(SdlBackendTest, WindowHasTheAskedSizeAndADisplayIsReported) {
  std::string why;
  EXPECT_TRUE(SdlBackend::DisplayAvailable(&why)) << why;
  // The text is filled in on success too, and then names the driver that was found.
  EXPECT_NE(why.find("dummy"), std::string::npos);
  SdlBackend backend(270, 480);
  EXPECT_EQ(backend.ScreenWidth(), 270);
  EXPECT_EQ(backend.ScreenHeight(), 480);
  EXPECT_STREQ(SDL_GetWindowTitle(backend.Window()), "Brixel");
  EXPECT_TRUE(SDL_GetWindowFlags(backend.Window()) & SDL_WINDOW_RESIZABLE);
  DrawList list;
  list.width = 270;
  list.height = 480;
  list.AddRect({0, 0, 10, 10}, Color::White());
  backend.Present(list);
  double t = backend.WallSeconds();
  EXPECT_GE(t, 0);
  EXPECT_GE(backend.WallSeconds(), t);
}

TEST_F(SdlBackendTest, NoVideoDriverMeansNoDisplay) {
  ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
  std::string why;
  EXPECT_FALSE(SdlBackend::DisplayAvailable(&why));
  EXPECT_FALSE(why.empty());
}

TEST_F(SdlBackendTest, InvisibleFallbackDriversDoNotCountAsADisplay) {
  // Without a display SDL would quietly choose its "offscreen" driver.
  ScopedEnv noDriver("SDL_VIDEODRIVER", "");
  // ScopedEnv is used above for its restoring; the variable then has to be truly absent and not
  // just empty. The same goes for the two below.
  unsetenv("SDL_VIDEODRIVER");
  ScopedEnv noX("DISPLAY", "");
  unsetenv("DISPLAY");
  ScopedEnv noWayland("WAYLAND_DISPLAY", "");
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  // Either result can be right, depending on the machine. What must not happen is that an
  // invisible driver is reported as a display.
  if (SdlBackend::DisplayAvailable(&why)) {
    EXPECT_EQ(why.find("offscreen"), std::string::npos);  // a real display was reached some other way
    EXPECT_EQ(why.find("dummy"), std::string::npos);
  } else {
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
  }
}

TEST_F(SdlBackendTest, MouseAndOneFingerBecomeOnePointer) {
  SdlBackend backend(540, 960);
  backend.PollEvents();  // what the dummy driver says on opening
  Push(Mouse(SDL_MOUSEMOTION, 5, 6));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT));  // not the pointer
  Push(Mouse(SDL_MOUSEBUTTONUP, 11, 21));
  // A touch: SDL also sends mouse events made from it, which must not press twice.
  Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
  Push(Mouse(SDL_MOUSEMOTION, 270, 240, SDL_TOUCH_MOUSEID));
  Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is ignored
  Push(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
  Push(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
  Push(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
  Push(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  Push(Mouse(SDL_MOUSEBUTTONUP, 135, 480, SDL_TOUCH_MOUSEID));
  // Thirteen events go in and six come out. The right button, the three mouse copies of the touch
  // and the three events of finger 8 are dropped. Finger 7 moves to 0.25 * 540 = 135 and 0.5 * 960
  // = 480.
  ExpectEvents(backend.PollEvents(), {
                                         {K::PointerMove, 5, 6},
                                         {K::PointerDown, 10, 20},
                                         {K::PointerUp, 11, 21},
                                         {K::PointerDown, 270, 240},
                                         {K::PointerMove, 135, 480},
                                         {K::PointerUp, 135, 480},
                                     });
}

TEST_F(SdlBackendTest, FocusPauseAndQuit) {
  SdlBackend backend;
  backend.PollEvents();
  SDL_Window* w = backend.Window();
  Push(Window(w, SDL_WINDOWEVENT_FOCUS_LOST));
  Push(Window(w, SDL_WINDOWEVENT_MINIMIZED));
  Push(App(SDL_APP_WILLENTERBACKGROUND));  // already paused: no second pause
  Push(App(SDL_APP_DIDENTERFOREGROUND));   // still minimised: stays paused
  Push(Window(w, SDL_WINDOWEVENT_RESTORED));
  Push(Window(w, SDL_WINDOWEVENT_RESTORED));  // a restore after un-maximising is not a resume
  Push(Window(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(App(SDL_APP_WILLENTERBACKGROUND));
  Push(App(SDL_APP_DIDENTERFOREGROUND));
  Push(App(SDL_QUIT));
  // Ten events become seven. A pause is reported only when the state changes, and being minimised
  // or being in the background is each enough to hold it, so coming to the foreground while
  // minimised reports nothing.
  ExpectEvents(backend.PollEvents(), {
                                         {K::Focus, 0, 0, false},
                                         {K::Pause, 0, 0, true},
                                         {K::Pause, 0, 0, false},
                                         {K::Focus, 0, 0, true},
                                         {K::Pause, 0, 0, true},
                                         {K::Pause, 0, 0, false},
                                         {K::Quit},
                                     });
}

TEST_F(SdlBackendTest, AnUnchangedFrameIsDrawnAgainOnlyWhenTheWindowLostIt) {
  SdlBackend backend(64, 64);
  backend.PollEvents();
  DrawList still;
  still.width = still.height = 64;
  still.AddRect({0, 0, 10, 10}, Color::White());
  DrawList moved;
  moved.width = moved.height = 64;
  moved.AddRect({1, 0, 10, 10}, Color::White());
  SDL_Window* w = backend.Window();
  struct Step {
    const char* name;
    std::vector<SDL_Event> events;  // handed out before the frame
    // Held by reference, so both lists have to be declared before the steps and outlive them.
    const DrawList& list;
    bool drawn;
  };
  // The steps build on each other: each frame is compared with the one presented in the step
  // before, so changing their order changes the expected results.
  const std::vector<Step> steps = {
      {"the first frame", {}, still, true},
      {"the same again", {}, still, false},
      {"a change", {}, moved, true},
      {"back to the first", {}, still, true},
      {"the same after an expose", {Window(w, SDL_WINDOWEVENT_EXPOSED)}, still, true},
      {"the same after a size change", {Window(w, SDL_WINDOWEVENT_SIZE_CHANGED)}, still, true},
      {"the same after a restore", {Window(w, SDL_WINDOWEVENT_RESTORED)}, still, true},
      {"the same after a lost render target", {App(SDL_RENDER_TARGETS_RESET)}, still, true},
      {"the same after other events", {Window(w, SDL_WINDOWEVENT_FOCUS_GAINED)}, still, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const SDL_Event& e : step.events) Push(e);
    // The backend learns of a lost picture while it polls, so this has to come between the push
    // and Present.
    backend.PollEvents();
    int before = backend.DrawnFrames();
    backend.Present(step.list);
    EXPECT_EQ(backend.DrawnFrames() - before, step.drawn ? 1 : 0);
  }
}

AudioCommand Play(int source, std::string clip, bool loop = false) {
  AudioCommand c;
  c.kind = AudioCommand::Kind::Play;
  c.source = source;
  c.clip = std::move(clip);
  c.loop = loop;
  return c;
}

AudioCommand Stop(int source) {
  AudioCommand c;
  c.kind = AudioCommand::Kind::Stop;
  c.source = source;
  return c;
}

// The volume stays at its default, which has to mean full: unmuting with this command is expected
// to bring a channel back to MIX_MAX_VOLUME.
AudioCommand Mute(int source, bool mute) {
  AudioCommand c;
  c.kind = AudioCommand::Kind::SetMute;
  c.source = source;
  c.mute = mute;
  return c;
}

TEST_F(SdlBackendTest, SourcesPlayOnTheirOwnChannelsAndKeepTheirMute) {
  SdlBackend backend;
  ASSERT_TRUE(backend.SoundOn());
  backend.PlayAudio({Play(1, "BackendTestSounds/Hum", true), Play(2, "BackendTestSounds/Beep")});
  int hum = backend.ChannelOf(1), beep = backend.ChannelOf(2);
  ASSERT_GE(hum, 0);
  ASSERT_GE(beep, 0);
  EXPECT_NE(hum, beep);
  EXPECT_TRUE(Mix_Playing(hum));
  EXPECT_TRUE(Mix_Playing(beep));

  // Playing a source again restarts it on the same channel.
  backend.PlayAudio({Play(2, "BackendTestSounds/Beep")});
  EXPECT_EQ(backend.ChannelOf(2), beep);

  backend.PlayAudio({Mute(1, true)});
  // A volume of -1 asks Mix_Volume for the current value without changing it.
  EXPECT_EQ(Mix_Volume(hum, -1), 0);
  backend.PlayAudio({Stop(1)});
  EXPECT_FALSE(Mix_Playing(hum));
  EXPECT_TRUE(Mix_Playing(beep));
  // The mute outlives the stop.
  backend.PlayAudio({Play(1, "BackendTestSounds/Hum")});
  EXPECT_EQ(Mix_Volume(backend.ChannelOf(1), -1), 0);
  backend.PlayAudio({Mute(1, false)});
  EXPECT_EQ(Mix_Volume(backend.ChannelOf(1), -1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_Volume(beep, -1), MIX_MAX_VOLUME);
  // The volume travels with the mute flag and stays with the source.
  AudioCommand half = Mute(2, false);
  half.volume = 0.5f;
  backend.PlayAudio({half});
  // MIX_MAX_VOLUME is 128, so half is 64. The next Play must not set it back to full.
  EXPECT_EQ(Mix_Volume(beep, -1), MIX_MAX_VOLUME / 2);
  backend.PlayAudio({Play(2, "BackendTestSounds/Beep")});
  EXPECT_EQ(Mix_Volume(backend.ChannelOf(2), -1), MIX_MAX_VOLUME / 2);
}

TEST_F(SdlBackendTest, UnknownClipWarnsOncePerName) {
  SdlBackend backend;
  LogCapture log;
  // Sources 1 and 2 ask for the same missing clip, so the warning has to be remembered by clip
  // name and not by source.
  backend.PlayAudio({Play(1, "BackendTestSounds/Nope"), Play(2, "BackendTestSounds/Nope"),
                     Play(3, "BackendTestSounds/Other")});
  EXPECT_EQ(log.Count("BackendTestSounds/Nope\""), 1);
  EXPECT_EQ(log.Count("BackendTestSounds/Other\""), 1);
  // A source whose clip could not be found gets no channel, which is reported as -1.
  EXPECT_EQ(backend.ChannelOf(1), -1);
}

TEST_F(SdlBackendTest, WithoutAnAudioDeviceTheGameIsSilentAndSaysSoOnce) {
  // Has to be set before the backend is made, since that is when the audio device is opened.
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  SdlBackend backend;
  EXPECT_FALSE(backend.SoundOn());
  backend.PlayAudio({Play(1, "BackendTestSounds/Hum"), Play(2, "BackendTestSounds/Nope")});
  EXPECT_EQ(backend.ChannelOf(1), -1);
  // One line in all also means that the missing clip brings no warning of its own while sound is
  // off.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("Sound is off: no audio device could be opened ("), std::string::npos);
}

}  // namespace
}  // namespace Brixel::Engine
