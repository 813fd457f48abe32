// The desktop backend on SDL2: window and input events, drawing through SdlDrawListRenderer, SDL_mixer sound.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/backends/headless/SdlDrawListRenderer.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {

namespace {

// Names a file that receives the wall-clock moment (nanoseconds since 1970) at which the first screen was
// shown, for scripts/startup.sh to measure how soon the window shows something.
constexpr const char* kFirstFrameFileVariable = "BRIXEL_FIRST_FRAME_FILE";

void NoteFirstScreen() {
  const char* file = std::getenv(kFirstFrameFileVariable);
  if (!file || !*file) return;
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::ofstream(file) << now.count() << "\n";
}

// Set while a successful DisplayAvailable keeps SDL's video started for the window that follows: starting
// it again would connect to the display a second time, a good part of the wait for the first screen.
bool videoHeldForWindow = false;

void ReleaseHeldVideo() {
  if (!videoHeldForWindow) return;
  videoHeldForWindow = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

SdlBackend::SdlBackend(int width, int height) {
  std::fill(std::begin(_channelOwner), std::end(_channelOwner), -1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("Cannot start SDL video: ") + SDL_GetError());
  ReleaseHeldVideo();  // this window holds video itself now
  // A game window should not switch off the desktop compositor.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  _window = SDL_CreateWindow("Brixel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("Cannot open the window: " + error);
  }
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("Cannot make a renderer for the window: " + error);
  }
  _drawer = std::make_unique<SdlDrawListRenderer>(_renderer);
  _reportedWidth = ScreenWidth();
  _reportedHeight = ScreenHeight();
  _startCounter = SDL_GetPerformanceCounter();
}

void SdlBackend::OpenSound() {
  if (_soundTried) return;
  _soundTried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Sound is off: no audio device could be opened (") + SDL_GetError() + ")");
  } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("Sound is off: no audio device could be opened (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Mix_AllocateChannels(kChannels);
    _soundOn = true;
  }
}

SdlBackend::~SdlBackend() {
  if (_soundOn) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : _chunks)
      if (chunk) Mix_FreeChunk(chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  _drawer.reset();  // its textures belong to the renderer
  SDL_DestroyRenderer(_renderer);
  SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int SdlBackend::ScreenWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return w;
}

int SdlBackend::ScreenHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return h;
}

double SdlBackend::WallSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter() - _startCounter) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::PointerFromWindow(float wx, float wy, float& x, float& y) const {
  // Mouse positions are in window units; the game works in drawable pixels.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(_window, &ww, &wh);
  x = ww > 0 ? wx * static_cast<float>(ScreenWidth()) / static_cast<float>(ww) : wx;
  y = wh > 0 ? wy * static_cast<float>(ScreenHeight()) / static_cast<float>(wh) : wy;
}

std::vector<InputEvent> SdlBackend::PollEvents() {
  std::vector<InputEvent> events;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) OnEvent(ev, events);
  // Checked every frame rather than trusting window events alone: a move to a denser screen changes the
  // drawable size without a size event.
  int w = ScreenWidth(), h = ScreenHeight();
  if (w != _reportedWidth || h != _reportedHeight) {
    _reportedWidth = w;
    _reportedHeight = h;
    InputEvent e;
    e.kind = InputEvent::Kind::Resize;
    e.width = w;
    e.height = h;
    events.push_back(e);
  }
  return events;
}

void SdlBackend::SetPaused(bool paused, std::vector<InputEvent>& events) {
  if (paused == _paused) return;
  _paused = paused;
  events.push_back(InputEvent::Flag(InputEvent::Kind::Pause, paused));
}

// The application's and the window's events; the pointer's and the keys' are the game's input.
void SdlBackend::OnEvent(const SDL_Event& ev, std::vector<InputEvent>& events) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      events.push_back(InputEvent::Flag(InputEvent::Kind::Quit, false));
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      _background = true;
      SetPaused(true, events);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      _background = false;
      _redraw = true;
      SetPaused(_minimised, events);
      break;
    // The renderer lost what it had drawn (a lost device, a changed display).
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      _redraw = true;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(ev, events);
      break;
    default:
      if (const auto input = InputOf(ev)) events.push_back(*input);
      break;
  }
}

void SdlBackend::OnWindowEvent(const SDL_Event& ev, std::vector<InputEvent>& events) {
  switch (ev.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      events.push_back(InputEvent::Flag(InputEvent::Kind::Focus, true));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      events.push_back(InputEvent::Flag(InputEvent::Kind::Focus, false));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      _minimised = true;
      SetPaused(true, events);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      _minimised = false;
      _redraw = true;
      SetPaused(_background, events);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      _redraw = true;
      break;
    default:
      break;
  }
}

// Touches also arrive as synthetic mouse events (SDL_TOUCH_MOUSEID); those are dropped so that a touch is
// one press, not two.
std::optional<InputEvent> SdlBackend::InputOf(const SDL_Event& ev) {
  float x = 0, y = 0;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      PointerFromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), x, y);
      return InputEvent::Pointer(
          ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, x, y);
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      PointerFromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), x, y);
      return InputEvent::Pointer(InputEvent::Kind::PointerMove, x, y);
    case SDL_MOUSEWHEEL:
      return WheelOf(ev);
    case SDL_KEYDOWN:
      return KeyOf(ev);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return FingerOf(ev);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> SdlBackend::WheelOf(const SDL_Event& ev) const {
  if (ev.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
  // A trackpad gives fractions of a notch; the flipped direction of "natural" scrolling is undone.
  float notches = ev.wheel.preciseY;
  if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  float x = 0, y = 0;
  PointerFromWindow(static_cast<float>(mx), static_cast<float>(my), x, y);
  InputEvent e = InputEvent::Pointer(InputEvent::Kind::Wheel, x, y);
  e.wheel = notches;
  return e;
}

// The keys the game answers: escape, and a phone's back key.
std::optional<InputEvent> SdlBackend::KeyOf(const SDL_Event& ev) {
  if (ev.key.repeat) return std::nullopt;
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  if (ev.key.keysym.sym == SDLK_ESCAPE)
    e.key = Key::Escape;
  else if (ev.key.keysym.sym == SDLK_AC_BACK)
    e.key = Key::Back;
  else
    return std::nullopt;
  return e;
}

// The game has one pointer: the first finger down owns it until it lifts.
std::optional<InputEvent> SdlBackend::FingerOf(const SDL_Event& ev) {
  if (ev.type == SDL_FINGERDOWN) {
    if (_fingerDown) return std::nullopt;
    _fingerDown = true;
    _finger = ev.tfinger.fingerId;
  } else if (!_fingerDown || ev.tfinger.fingerId != _finger) {
    return std::nullopt;
  }
  const float x = ev.tfinger.x * static_cast<float>(ScreenWidth());
  const float y = ev.tfinger.y * static_cast<float>(ScreenHeight());
  InputEvent::Kind kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                          : ev.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                    : InputEvent::Kind::PointerMove;
  if (ev.type == SDL_FINGERUP) _fingerDown = false;
  return InputEvent::Pointer(kind, x, y);
}

bool SdlBackend::Show(const DrawList& list) {
  if (!_redraw && list == _shown) return false;
  _drawer->Draw(list);
  SDL_RenderPresent(_renderer);
  _redraw = false;
  ++_drawnFrames;
  // The first screen: the first frame that draws something over the cleared window.
  if (!_screenShown && !list.Commands().empty()) {
    _screenShown = true;
    NoteFirstScreen();
  }
  return true;
}

void SdlBackend::Present(const DrawList& list) {
  if (Show(list)) _shown = list;
}

void SdlBackend::PresentFrame(DrawList& frame) {
  if (Show(frame)) std::swap(_shown, frame);
}

void SdlBackend::OpenUrl(const std::string& url) {
  Backend::OpenUrl(url);
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("Could not open " + url + ": " + SDL_GetError());
}

Mix_Chunk* SdlBackend::Chunk(const std::string& clip) {
  if (auto it = _chunks.find(clip); it != _chunks.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (auto info = Resources::Clip(clip)) {
    chunk = Mix_LoadWAV(info->file.string().c_str());
    if (!chunk)
      Log::Warning("Sound clip \"" + clip + "\": " + info->file.string() + " could not be loaded (" +
                   Mix_GetError() + ")");
  } else {
    Log::Warning("Sound clip \"" + clip + "\" not found: it is not played");
  }
  _chunks[clip] = chunk;
  return chunk;
}

int SdlBackend::ChannelOf(int source) const {
  auto it = _sources.find(source);
  return it != _sources.end() && it->second.channel >= 0 && _channelOwner[it->second.channel] == source
             ? it->second.channel
             : -1;
}

int SdlBackend::FreeChannel() const {
  // Prefer a channel nobody has used, then one whose owner has finished playing.
  for (int c = 0; c < kChannels; ++c)
    if (_channelOwner[c] < 0 && !Mix_Playing(c)) return c;
  for (int c = 0; c < kChannels; ++c)
    if (!Mix_Playing(c)) return c;
  return -1;
}

int SdlBackend::SourceState::MixVolume() const {
  if (mute) return 0;
  float v = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void SdlBackend::Play(const AudioCommand& cmd) {
  Mix_Chunk* chunk = Chunk(cmd.clip);
  if (!chunk) return;
  // The source's mute and volume come with SetMute, which the engine sends before a play that needs it.
  SourceState& source = _sources[cmd.source];
  // A source plays one clip at a time: playing again restarts it on its own channel.
  int channel = ChannelOf(cmd.source);
  if (channel < 0) channel = FreeChannel();
  if (channel < 0) {
    if (!_warnedNoChannel) Log::Warning("All sound channels are busy: a sound is dropped");
    _warnedNoChannel = true;
    return;
  }
  if (int previous = _channelOwner[channel]; previous >= 0 && previous != cmd.source)
    _sources[previous].channel = -1;
  _channelOwner[channel] = cmd.source;
  source.channel = channel;
  Mix_Volume(channel, source.MixVolume());
  if (Mix_PlayChannel(channel, chunk, cmd.loop ? -1 : 0) < 0)
    Log::Warning("Sound clip \"" + cmd.clip + "\" could not be played (" + Mix_GetError() + ")");
}

void SdlBackend::PlayAudio(const std::vector<AudioCommand>& commands) {
  OpenSound();
  if (!_soundOn) return;
  for (const auto& cmd : commands) {
    switch (cmd.kind) {
      case AudioCommand::Kind::Play:
        Play(cmd);
        break;
      case AudioCommand::Kind::Stop:
        if (int channel = ChannelOf(cmd.source); channel >= 0) Mix_HaltChannel(channel);
        break;
      case AudioCommand::Kind::SetMute: {
        SourceState& source = _sources[cmd.source];
        source.mute = cmd.mute;
        source.volume = cmd.volume;
        if (int channel = ChannelOf(cmd.source); channel >= 0) Mix_Volume(channel, source.MixVolume());
        break;
      }
    }
  }
}

bool SdlBackend::DisplayAvailable(std::string* why) {
  ReleaseHeldVideo();  // every check looks afresh, with the drivers the environment names now
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  bool ok = true;
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Without a display SDL falls back to drivers that open invisible windows; a game in one would seem to
  // hang. They count only when asked for by name, as tests and headless tools do.
  bool askedFor = false;
  for (std::string_view rest = asked ? asked : ""; !rest.empty();) {
    size_t comma = rest.find(',');
    askedFor = askedFor || rest.substr(0, comma) == driver;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if ((driver == "offscreen" || driver == "dummy") && !askedFor) {
    ok = false;
    if (why) *why = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
  } else if (SDL_Window* probe = SDL_CreateWindow("Brixel", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
    SDL_DestroyWindow(probe);
    if (why) *why = "video driver " + driver;
  } else {
    ok = false;
    if (why) *why = SDL_GetError();
  }
  if (ok)
    videoHeldForWindow = true;
  else
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace Brixel::Engine
