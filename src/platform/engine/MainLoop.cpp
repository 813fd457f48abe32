// The main loop: accumulate wall time, run whole steps, present at most at the target frame rate.
#include "platform/engine/MainLoop.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace Brixel::Engine {

// Stands between the world and the backend and lets frames through no faster than the world's target
// frame rate; everything else passes unchanged. Frames are counted in game time, which the loop keeps in
// step with wall time, so the wall clock's jitter never drops one at a rate the steps can keep.
class PacedBackend : public Backend {
 public:
  PacedBackend(Backend& backend, const World& world) : _backend(backend), _world(world) {}

  std::vector<InputEvent> PollEvents() override { return _backend.PollEvents(); }
  void Present(const DrawList& list) override {
    if (LetThrough()) _backend.Present(list);
  }
  void PresentFrame(DrawList& frame) override {
    if (LetThrough()) _backend.PresentFrame(frame);
  }
  void PlayAudio(const std::vector<AudioCommand>& commands) override { _backend.PlayAudio(commands); }
  int ScreenWidth() const override { return _backend.ScreenWidth(); }
  int ScreenHeight() const override { return _backend.ScreenHeight(); }
  double WallSeconds() override { return _backend.WallSeconds(); }
  void OpenUrl(const std::string& url) override { _backend.OpenUrl(url); }

 private:
  // Whether this step's frame is shown.
  bool LetThrough() {
    const int fps = _world.TargetFrameRate();
    // Which frame interval since the first frame this step falls in; without a target every step is a
    // frame of its own.
    const double slots = fps > 0 ? static_cast<double>(fps) : 1.0 / World::kFixedStep;
    if (!_shownOnce) _start = _world.Time();
    const auto slot = static_cast<int64_t>(std::floor((_world.Time() - _start) * slots + 1e-6));
    if (_shownOnce && slot == _lastSlot) return false;
    _shownOnce = true;
    _lastSlot = slot;
    return true;
  }

  Backend& _backend;
  const World& _world;
  bool _shownOnce = false;
  double _start = 0;  // game time of the first frame
  int64_t _lastSlot = 0;
};

namespace {

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

MainLoop::MainLoop(World& world, Backend& backend, MainLoopOptions options)
    : _world(world),
      _backend(backend),
      _options(std::move(options)),
      _paced(std::make_unique<PacedBackend>(backend, world)),
      _previous(backend.WallSeconds()),
      _accumulated(World::kFixedStep) {  // draw the first frame at once
  _world.SetBackend(_paced.get());
}

MainLoop::~MainLoop() {
  _world.SetBackend(&_backend);
}

int MainLoop::Turn() {
  const double now = _backend.WallSeconds();
  _accumulated += now - _previous;
  _previous = now;
  // Only the turn's last step draws: the frames before it would be replaced before they were seen.
  int due = 0;
  for (double left = _accumulated; left >= World::kFixedStep && due < _options.maxStepsPerTurn;
       left -= World::kFixedStep)
    ++due;
  int steps = 0;
  while (steps < due && !_world.QuitRequested()) {
    ++steps;
    _world.Step(steps == due);
    _accumulated -= World::kFixedStep;
  }
  if (steps == _options.maxStepsPerTurn) _accumulated = 0;
  return steps;
}

double MainLoop::SecondsUntilNextStep() const {
  return _accumulated >= World::kFixedStep ? 0 : World::kFixedStep - _accumulated;
}

bool MainLoop::Done() const {
  return _world.QuitRequested() || (_options.maxGameSeconds > 0 && _world.Time() >= _options.maxGameSeconds);
}

void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options) {
  const std::function<void(double)> wait = options.wait ? options.wait : Sleep;
  MainLoop loop(world, backend, options);
  while (!loop.Done()) {
    // Asleep until the next step is due: polling in between would only spend the processor.
    if (loop.Turn() == 0) wait(loop.SecondsUntilNextStep());
  }
}

}  // namespace Brixel::Engine
