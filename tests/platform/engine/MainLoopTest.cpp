// The desktop loop on a backend with a clock of its own: steps follow wall time, frames the target rate.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/MainLoop.h"
#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// A backend whose wall clock moves only when the loop waits.
class ClockedBackend : public Backend {
 public:
  std::vector<InputEvent> PollEvents() override { return {}; }
  void Present(const DrawList&) override { presentedAt.push_back(now); }
  void PlayAudio(const std::vector<AudioCommand>&) override {}
  int ScreenWidth() const override { return 540; }
  int ScreenHeight() const override { return 960; }
  double WallSeconds() override { return now; }

  double now = 0;
  std::vector<double> presentedAt;
};

struct LoopRun {
  int steps = 0;
  std::vector<double> presentedAt;
  std::vector<double> waits;
};

LoopRun RunFor(double seconds, int targetFps) {
  World world(1);
  world.SetTargetFrameRate(targetFps);
  ClockedBackend backend;
  LoopRun run;
  MainLoopOptions options;
  options.maxGameSeconds = seconds;
  options.wait = [&](double s) {
    run.waits.push_back(s);
    // A little late, as a real sleep is.
    backend.now += s + 0.0007;
  };
  RunMainLoop(world, backend, options);
  run.steps = static_cast<int>(world.Time() / World::kFixedStep + 0.5);
  run.presentedAt = backend.presentedAt;
  EXPECT_EQ(world.GetBackend(), &backend) << "the world is handed back its own backend";
  return run;
}

}  // namespace

TEST(MainLoop, StepsFollowWallTimeAndFramesTheTargetRate) {
  struct Case {
    int fps;
    size_t frames;  // in one second of 60 steps
  };
  for (const Case& c : std::vector<Case>{{60, 60}, {30, 30}, {20, 20}, {120, 60}, {0, 60}}) {
    SCOPED_TRACE("target " + std::to_string(c.fps));
    LoopRun run = RunFor(1.0, c.fps);
    EXPECT_EQ(run.steps, 60) << "game time is one step per 1/60 s of wall time";
    EXPECT_EQ(run.presentedAt.size(), c.frames);
    // No two frames closer than the target allows (the first is at once).
    if (c.fps > 0) {
      for (size_t i = 1; i < run.presentedAt.size(); ++i)
        EXPECT_GT(run.presentedAt[i] - run.presentedAt[i - 1], 1.0 / c.fps - 1.0 / 60 / 2) << "frame " << i;
    }
  }
}

TEST(MainLoop, SleepsUntilTheNextStepInsteadOfPolling) {
  LoopRun run = RunFor(1.0, 60);
  // One wait between steps, each for about what is left of the step.
  EXPECT_LE(run.waits.size(), 61u);
  for (double w : run.waits) {
    EXPECT_GT(w, 0);
    EXPECT_LE(w, World::kFixedStep + 1e-9);
  }
}

// The browser turns the loop once per animation frame, at whatever rate the display has.
TEST(MainLoop, TurnsAtTheDisplaysRateKeepGameTimeWithWallTime) {
  struct Case {
    double frameSeconds;     // the display's interval between animation frames
    int minSteps, maxSteps;  // of one turn
  };
  for (const Case& c :
       std::vector<Case>{{1.0 / 60, 0, 2}, {1.0 / 120, 0, 1}, {1.0 / 30, 1, 3}, {1.0 / 50, 0, 2}}) {
    SCOPED_TRACE("frame every " + std::to_string(c.frameSeconds) + " s");
    World world(1);
    ClockedBackend backend;
    MainLoop loop(world, backend);
    EXPECT_EQ(loop.Turn(), 1) << "the first turn draws at once";
    for (int frame = 0; frame < 600; ++frame) {
      backend.now += c.frameSeconds;
      const int steps = loop.Turn();
      EXPECT_GE(steps, c.minSteps);
      EXPECT_LE(steps, c.maxSteps);
    }
    // The leftover time is carried from turn to turn: ten seconds of frames are ten seconds of game.
    EXPECT_NEAR(world.Time(), backend.now, World::kFixedStep * 1.01);
    EXPECT_LT(loop.SecondsUntilNextStep(), World::kFixedStep + 1e-9);
  }
}

TEST(MainLoop, ATurnAfterAHiddenPageDropsTheStallInsteadOfCatchingUp) {
  World world(1);
  ClockedBackend backend;
  MainLoop loop(world, backend);
  loop.Turn();
  backend.now += 30;  // the page was hidden: no animation frames for half a minute
  EXPECT_EQ(loop.Turn(), MainLoopOptions{}.maxStepsPerTurn);
  backend.now += 1.0 / 60;
  EXPECT_LE(loop.Turn(), 1) << "the stall is not made up for later";
  EXPECT_FALSE(loop.Done());
  world.RequestQuit();
  EXPECT_TRUE(loop.Done());
}

// A slow display's turn runs several steps; the frames before the last would never be seen.
TEST(MainLoop, ATurnOfSeveralStepsDrawsOnlyItsLast) {
  World world(1);
  ClockedBackend backend;
  MainLoop loop(world, backend);
  loop.Turn();
  for (int steps : {3, 1, 5, 2}) {
    const size_t before = backend.presentedAt.size();
    const double time = world.Time();
    backend.now += steps * World::kFixedStep + 1e-9;
    EXPECT_EQ(loop.Turn(), steps);
    EXPECT_EQ(backend.presentedAt.size(), before + 1) << steps << " steps";
    EXPECT_NEAR(world.Time() - time, steps * World::kFixedStep, 1e-9) << "every step still runs";
  }
}
