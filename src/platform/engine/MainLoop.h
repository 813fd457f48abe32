// Runs a world against a backend: wall time turned into whole fixed steps, one turn at a time, so that the
// desktop's loop and the browser's animation frames run the same code.
#pragma once

#include <functional>
#include <memory>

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

class PacedBackend;

// The loop turned inside out: each Turn runs the steps that the wall time since the last turn is worth. The
// world presents to the backend through the loop while the loop exists.
class MainLoop {
 public:
  MainLoop(World& world, Backend& backend, MainLoopOptions options = {});
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs the steps that are due (at most maxStepsPerTurn; a longer stall is dropped) and returns how many.
  int Turn();
  // Wall seconds until the next step is due.
  double SecondsUntilNextStep() const;
  // A quit was requested, or the game time of maxGameSeconds has passed.
  bool Done() const;

 private:
  World& _world;
  Backend& _backend;
  MainLoopOptions _options;
  std::unique_ptr<PacedBackend> _paced;
  double _previous = 0;
  double _accumulated = 0;
};

// A loop of turns that returns when the loop is done. Game time only ever advances by the fixed step, one
// step per World::kFixedStep of the backend's wall time; between steps the loop sleeps. Frames reach the
// backend at most World::TargetFrameRate() times a second (0 or less: every step's); the others are dropped,
// the next one shown carrying all they would have shown.
void RunMainLoop(World& world, Backend& backend, const MainLoopOptions& options = {});

}  // namespace Brixel::Engine
