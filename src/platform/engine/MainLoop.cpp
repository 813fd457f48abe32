// The desktop main loop: accumulate wall time, run whole steps, present at most at the target frame rate.
#include "platform/engine/MainLoop.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace Brixel::Engine {
namespace {

// Stands between the world and the backend and lets frames through no faster than the world's target
// frame rate; everything else passes unchanged. Frames are counted in game time, which the loop keeps in
// step with wall time, so the wall clock's jitter never drops one at a rate the steps can keep.
class PacedBackend : public Backend {
 public:
  PacedBackend(Backend& backend, const World& world) : _backend(backend), _world(world) {}

  std::vector<InputEvent> PollEvents() override { return _backend.PollEvents(); }
  void Present(const DrawList& list) override {
    const int fps = _world.TargetFrameRate();
    // Which frame interval since the first frame this step falls in; without a target every step is a
    // frame of its own.
    const double slots = fps > 0 ? static_cast<double>(fps) : 1.0 / World::kFixedStep;
    if (!_shownOnce) _start = _world.Time();
    const auto slot = static_cast<int64_t>(std::floor((_world.Time() - _start) * slots + 1e-6));
    if (_shownOnce && slot == _lastSlot) return;
    _shownOnce = true;
    _lastSlot = slot;
    _backend.Present(list);
  }
  void PlayAudio(const std::vector<AudioCommand>& commands) override { _backend.PlayAudio(commands); }
  int ScreenWidth() const override { return _backend.ScreenWidth(); }
  int ScreenHeight() const override { return _backend.ScreenHeight(); }
  double WallSeconds() override { return _backend.WallSeconds(); }
  void OpenUrl(const std::string& url) override { _backend.OpenUrl(url); }

 private:
  Backend& _backend;
  const World& _world;
  bool _shownOnce = false;
  double _start = 0;  // game time of the first frame
  int64_t _lastSlot = 0;
};

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options) {
  PacedBackend paced(backend, world);
  world.SetBackend(&paced);
  const std::function<void(double)> wait = options.wait ? options.wait : Sleep;
  double previous = backend.WallSeconds();
  double accumulated = World::kFixedStep;  // draw the first frame at once
  while (!world.QuitRequested()) {
    double now = backend.WallSeconds();
    accumulated += now - previous;
    previous = now;
    int steps = 0;
    while (accumulated >= World::kFixedStep && steps < options.maxStepsPerTurn && !world.QuitRequested()) {
      world.Step();
      accumulated -= World::kFixedStep;
      ++steps;
    }
    if (steps == options.maxStepsPerTurn) accumulated = 0;
    if (options.maxGameSeconds > 0 && world.Time() >= options.maxGameSeconds) break;
    // Asleep until the next step is due: polling in between would only spend the processor.
    if (steps == 0) wait(World::kFixedStep - accumulated);
  }
  world.SetBackend(&backend);
}

}  // namespace Brixel::Engine
