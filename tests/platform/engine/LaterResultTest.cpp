// Later results complete once, wake awaiting routines, and carry work from other threads to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// Adds nothing to Component; it gives a routine an owner to run on.
class Host : public Component {};

// Records on each update whether the result was already complete. Without a log it does nothing;
// with one, the result pointer must be set too.
class Probe : public Component {
 public:
  bool* completedSeen = nullptr;
  LaterResult<int>* result = nullptr;
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (log) log->push_back(result->IsDone() ? "update-after" : "update-before");
  }
};

TEST(LaterResultTest, SecondCompletionIsIgnored) {
  LaterSource<int> source;
  int calls = 0, seen = 0;
  // The callback runs inside SetResult, which is why the counts can be checked without stepping a
  // world.
  source.Result().Then([&](const int& v) {
    ++calls;
    seen = v;
  });
  EXPECT_TRUE(source.SetResult(4));
  EXPECT_FALSE(source.SetResult(5));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(source.Result().Result(), 4);
  int late = 0;
  source.Result().Then([&](const int& v) { late = v; });
  EXPECT_EQ(late, 4) << "a callback added after completion runs at once";
}

TEST(LaterResultTest, AwaitingRoutineResumesWithTheValue) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  LaterSource<int> source;
  int got = 0;
  // The result and the output pointer are parameters, so the coroutine frame holds its own copies
  // across the wait.
  auto body = [](LaterResult<int> r, int* out) -> Routine { *out = co_await r; };
  host->StartCoroutine(body(source.Result(), &got));
  world.RunFrames(3);
  EXPECT_EQ(got, 0);
  source.SetResult(42);
  world.Step();
  EXPECT_EQ(got, 42);
}

// Half a second takes 30 frames at 60 per second: after 29 the result is still open, and the next
// step completes it with 21 * 2 = 42.
TEST(LaterResultTest, CoroutineLaterResultWaitsInGameTime) {
  World world;
  auto delayed = [](int v) -> LaterResult<int> {
    co_await WaitForSeconds(0.5);
    co_return v * 2;
  };
  LaterResult<int> r = delayed(21);
  world.RunFrames(29);
  EXPECT_FALSE(r.IsDone());
  world.Step();
  ASSERT_TRUE(r.IsDone());
  EXPECT_EQ(r.Result(), 42);
}

TEST(LaterResultTest, CompletionFromAnotherThreadArrivesNextFrameBeforeUpdates) {
  World world;
  std::vector<std::string> log;
  LaterSource<int> source;
  LaterResult<int> result = source.Result();
  auto* probe = world.CreateObject("p")->AddComponent<Probe>();
  probe->result = &result;
  probe->log = &log;
  world.Step();
  auto queue = world.MainThreadShared();
  // Queue and source are captured by value. A copied source still completes the result taken from
  // the original, so copies share one state.
  std::thread worker([queue, source] { queue->Post([source] { source.SetResult(7); }); });
  // Joining first proves that the post has happened, so an open result afterwards means the work
  // is waiting in the queue.
  worker.join();
  EXPECT_FALSE(result.IsDone()) << "nothing touches state off the main thread";
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"update-before", "update-after"}));
}

// A template name that was never registered also completes on the next step, with null, so a
// caller that waits for it is not left hanging.
TEST(LaterResultTest, AsyncTemplateCompletesOnALaterFrame) {
  World world;
  world.RegisterTemplate("Popups/Test", [](World& w) { return w.CreateObject("popup"); });
  auto r = world.InstantiateAsync("Popups/Test");
  EXPECT_FALSE(r.IsDone());
  world.Step();
  ASSERT_TRUE(r.IsDone());
  ASSERT_NE(r.Result(), nullptr);
  EXPECT_EQ(r.Result()->name, "popup");
  auto missing = world.InstantiateAsync("Popups/Missing");
  world.Step();
  ASSERT_TRUE(missing.IsDone());
  EXPECT_EQ(missing.Result(), nullptr);
}

}  // namespace
