// The desktop main loop: accumulate wall time, run whole steps, present after each.
#include "platform/engine/MainLoop.h"

#include <chrono>
#include <thread>

namespace Brixel::Engine {

void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options) {
  world.SetBackend(&backend);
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
    if (steps == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace Brixel::Engine
