// Runs a world against a backend: the desktop loop turns wall time into whole fixed steps.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {

struct MainLoopOptions {
  // At most this many steps per loop turn, so a stall (a dragged window) does not snowball.
  int maxStepsPerTurn = 5;
  // Stop after this much game time (0: run until the backend or the game asks to quit).
  double maxGameSeconds = 0;
};

// Returns when a quit was requested. Game time only ever advances by the fixed step.
void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options = {});

}  // namespace Brixel::Engine
