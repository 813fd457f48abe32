// The browser's backend: the page draws each frame's list on a canvas, plays the sounds with Web Audio and
// hands its pointer, size and visibility events to the input queue.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/InputQueue.h"

namespace Brixel::Engine {

class WebBackend : public Backend {
 public:
  // Floats per draw command in the frames handed to the page.
  static constexpr int kFloatsPerCommand = 20;

  WebBackend(int width, int height);

  // The page's events, and a script's taps, go here.
  InputQueue& Input() { return _input; }
  // Frames handed to the page so far.
  int PresentCount() const { return _presentCount; }
  // Hands the frame on screen to the page again, after something cleared its canvas.
  void Redraw();

  std::vector<InputEvent> PollEvents() override;
  // Hands the list to the page unless it equals the one on screen: a still screen costs no drawing.
  void Present(const DrawList& list) override;
  // The same, keeping the frame's commands instead of a copy.
  void PresentFrame(DrawList& frame) override;
  void PlayAudio(const std::vector<AudioCommand>& commands) override;
  int ScreenWidth() const override { return _width; }
  int ScreenHeight() const override { return _height; }
  double WallSeconds() override;
  void OpenUrl(const std::string& url) override;

 private:
  // Hands the list to the page unless it is the one on screen; returns whether it did.
  bool Show(const DrawList& list);
  void Draw(const DrawList& list);
  // The offset of a text in this frame's strings, each text once: a frame names the same sprite many times.
  float StringOffset(const std::string& text);

  int _width, _height;
  InputQueue _input;
  int _presentCount = 0;
  DrawList _shown;
  // The buffers of the frame handed to the page; they keep their storage from frame to frame.
  std::vector<float> _floats;
  std::string _strings;
  std::unordered_map<std::string, float> _offsets;
};

}  // namespace Brixel::Engine
