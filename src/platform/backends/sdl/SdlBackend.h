// The desktop backend: an SDL2 window, mouse and touch as one pointer, and sound through SDL_mixer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/DrawList.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct Mix_Chunk;

namespace Brixel::Engine {

class SdlDrawListRenderer;

class SdlBackend : public Backend {
 public:
  static constexpr int kChannels = 32;

  // Opens the window "Brixel" (resizable); throws std::runtime_error when no window can be opened. The
  // sound device opens when sound is first wanted (in a frame, after its picture is shown): finding it
  // can take a tenth of a second that the first screen does not wait for. Without one the game runs silent.
  explicit SdlBackend(int width = 540, int height = 960);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::vector<InputEvent> PollEvents() override;
  // Draws and shows the list, unless it equals the one on screen and nothing has spoilt the window's
  // contents since (an expose, a restore, a lost render target): a still screen then costs next to nothing.
  void Present(const DrawList& list) override;
  // The same, keeping the frame's commands instead of a copy.
  void PresentFrame(DrawList& frame) override;
  void PlayAudio(const std::vector<AudioCommand>& commands) override;
  // The drawable size in pixels (larger than the window's size on high-density screens).
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  double WallSeconds() override;
  void OpenUrl(const std::string& url) override;

  // For the program's window tweaks (icon, full screen) and tests.
  SDL_Window* Window() const { return _window; }
  bool SoundOn() {
    OpenSound();
    return _soundOn;
  }
  // The mixer channel a source last played on, or -1.
  int ChannelOf(int source) const;
  // Frames actually drawn and shown so far.
  int DrawnFrames() const { return _drawnFrames; }

  // Whether a window can be opened (a display and a video driver exist). On failure *why says what is
  // missing; on success it names the video driver.
  // On success SDL's video stays started until the next window opens, so that it opens sooner.
  static bool DisplayAvailable(std::string* why);

 private:
  struct SourceState {
    int channel = -1;
    bool mute = false;
    float volume = 1;
    int MixVolume() const;
  };

  // Draws and shows the list unless the window already shows it; returns whether it did.
  bool Show(const DrawList& list);
  void OpenSound();
  void Play(const AudioCommand& cmd);
  Mix_Chunk* Chunk(const std::string& clip);
  int FreeChannel() const;
  void PointerFromWindow(float wx, float wy, float& x, float& y) const;
  void SetPaused(bool paused, std::vector<InputEvent>& events);
  void OnEvent(const SDL_Event& ev, std::vector<InputEvent>& events);
  void OnWindowEvent(const SDL_Event& ev, std::vector<InputEvent>& events);
  // What an event of the pointer, the wheel, a key or a finger is to the game; none for what it ignores.
  std::optional<InputEvent> InputOf(const SDL_Event& ev);
  std::optional<InputEvent> WheelOf(const SDL_Event& ev) const;
  static std::optional<InputEvent> KeyOf(const SDL_Event& ev);
  std::optional<InputEvent> FingerOf(const SDL_Event& ev);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlDrawListRenderer> _drawer;
  DrawList _shown;      // what the window shows
  bool _redraw = true;  // the window's contents are lost: the next frame is drawn whatever it holds
  int _drawnFrames = 0;
  bool _screenShown = false;  // a frame with something drawn in it has been shown
  uint64_t _startCounter = 0;
  int _reportedWidth = 0, _reportedHeight = 0;
  bool _minimised = false, _background = false, _paused = false;
  bool _fingerDown = false;
  int64_t _finger = 0;

  bool _soundTried = false;  // the sound device has been looked for
  bool _soundOn = false;
  std::map<std::string, Mix_Chunk*> _chunks;  // nullptr: the clip is missing (already warned)
  std::map<int, SourceState> _sources;
  int _channelOwner[kChannels];
  bool _warnedNoChannel = false;
};

}  // namespace Brixel::Engine
