// Runs a world against a backend: the desktop loop turns wall time into whole fixed steps.
#pragma once

#include <functional>

#include "platform/engine/Backend.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {

struct MainLoopOptions {
  // At most this many steps per loop turn, so a stall (a dragged window) does not snowball.
  int maxStepsPerTurn = 5;
  // Stop after this much game time (0: run until the backend or the game asks to quit).
  double maxGameSeconds = 0;
  // Lets the given seconds of wall time pass; tests pass one that moves their backend's clock.
  std::function<void(double seconds)> wait;
};

// Returns when a quit was requested. Game time only ever advances by the fixed step, one step per
// World::kFixedStep of the backend's wall time; between steps the loop sleeps. Frames reach the backend at
// most World::TargetFrameRate() times a second (0 or less: every step's); the others are dropped, the
// next one shown carrying all they would have shown.
void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options = {});

}  // namespace Brixel::Engine
