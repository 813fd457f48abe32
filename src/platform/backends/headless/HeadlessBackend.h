// A backend without window or sound card: scripted input, recorded frames and sounds, PNG screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/SdlDrawListRenderer.h"
#include "platform/engine/Backend.h"
#include "platform/engine/InputQueue.h"

namespace Brixel::Engine {

// An 8-bit RGBA image, rows top to bottom.
struct RgbaImage {
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
  };
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  Pixel At(int x, int y) const {
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(int width = 540, int height = 960);

  // Scripted input, handed out by PollEvents.
  InputQueue& Input() { return _input; }
  void PushPointerDown(float x, float y) { _input.PushPointerDown(x, y); }
  void PushPointerUp(float x, float y) { _input.PushPointerUp(x, y); }
  void PushPointerMove(float x, float y) { _input.PushPointerMove(x, y); }
  void PushTap(float x, float y) { _input.PushTap(x, y); }
  void PushFocus(bool hasFocus) { _input.PushFocus(hasFocus); }
  void PushPause(bool paused) { _input.PushPause(paused); }
  void PushQuit() { _input.PushQuit(); }
  // The screen takes the new size when the Resize event is handed out, as a real window's would.
  void Resize(int width, int height) { _input.PushResize(width, height); }
  // Polls that still have events waiting.
  size_t PendingPolls() const { return _input.PendingPolls(); }

  std::vector<InputEvent> PollEvents() override;
  void Present(const DrawList& list) override;
  void PresentFrame(DrawList& frame) override;
  void PlayAudio(const std::vector<AudioCommand>& commands) override;
  int ScreenWidth() const override { return _width; }
  int ScreenHeight() const override { return _height; }
  double WallSeconds() override { return 0; }
  void OpenUrl(const std::string& url) override;

  const DrawList& LastDrawList() const { return _lastList; }
  int PresentCount() const { return _presentCount; }
  const std::vector<AudioCommand>& AudioLog() const { return _audioLog; }
  void ClearAudioLog() { _audioLog.clear(); }
  const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }

  // Rasterises with the desktop renderer on a software surface of the list's size; needs no window.
  // Failures are logged and give nullopt.
  static std::optional<RgbaImage> Rasterise(const DrawList& list, const SdlRendererOptions& options = {});
  // Writes the frame as a PNG, whole (the old file stays when it fails): empty when done, otherwise why not.
  static std::string SaveScreenshot(const DrawList& list, const std::filesystem::path& png);
  // PNG files of RGBA images, for reference pictures; failures are logged and give nullopt / false.
  static std::optional<RgbaImage> ReadPng(const std::filesystem::path& png);
  static bool SavePng(const RgbaImage& image, const std::filesystem::path& png);
  // The last presented frame, as above.
  std::string SaveScreenshot(const std::filesystem::path& png) const;

 private:
  int _width, _height;
  InputQueue _input;
  DrawList _lastList;
  int _presentCount = 0;
  std::vector<AudioCommand> _audioLog;
  std::vector<std::string> _openedUrls;
};

}  // namespace Brixel::Engine
