// Routines resume on the right frame of game time, in a stable order, and stop with their object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// Adds nothing to Component: the tests only need something on a game object that can start, stop
// and invoke routines.
class Host : public Component {};

// The tag is taken by value, so the coroutine keeps its own copy across the wait; a reference to
// the caller's temporary would dangle by the time the routine resumes. The pointers are not copied
// deeply, so what they point at must outlive the routine. The world is read only when frames is
// given.
Routine WaitThenRecord(double seconds, std::string tag, std::vector<std::string>* out, World* world,
                       std::vector<int64_t>* frames = nullptr) {
  co_await WaitForSeconds(seconds);
  out->push_back(tag);
  if (frames) frames->push_back(world->FrameCount());
}

TEST(RoutineTest, HalfSecondWaitResumesAfterThirtySteps) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> out;
  std::vector<int64_t> frames;
  host->StartCoroutine(WaitThenRecord(0.5, "done", &out, &world, &frames));
  // At 60 steps a second 0.5 s is 30 frames, so 29 frames stop one short and the next step must
  // resume the routine.
  world.RunFrames(29);
  EXPECT_TRUE(out.empty());
  world.Step();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(frames[0], 30);
}

TEST(RoutineTest, ResumeOrderIsByDueTimeThenStartOrder) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> out;
  // Started as b, a, c with 0.2, 0.1 and 0.2 s: a comes first by due time, and the tie between b
  // and c falls to the one started earlier.
  host->StartCoroutine(WaitThenRecord(0.2, "b-late", &out, &world));
  host->StartCoroutine(WaitThenRecord(0.1, "a-early", &out, &world));
  host->StartCoroutine(WaitThenRecord(0.2, "c-late-second", &out, &world));
  world.Advance(0.3);
  EXPECT_EQ(out, (std::vector<std::string>{"a-early", "b-late", "c-late-second"}));
}

TEST(RoutineTest, StartRunsAtOnceUntilTheFirstWait) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> out;
  // The list comes in as a parameter, not a capture, because parameters are copied into the
  // coroutine's frame while captures stay in the lambda object.
  auto body = [](std::vector<std::string>* o) -> Routine {
    o->push_back("before");
    co_await NextFrame();
    o->push_back("after");
  };
  host->StartCoroutine(body(&out));
  EXPECT_EQ(out, (std::vector<std::string>{"before"}));
  world.Step();
  EXPECT_EQ(out, (std::vector<std::string>{"before", "after"}));
}

TEST(RoutineTest, NestedRoutineResumesItsParentWhenItEnds) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> out;
  auto child = [](std::vector<std::string>* o) -> Routine {
    o->push_back("child-start");
    co_await WaitForSeconds(0.1);
    o->push_back("child-end");
  };
  // The co_return is what makes this lambda a coroutine. It ends without ever suspending, which
  // covers awaiting a child that is already done.
  auto instant = [](std::vector<std::string>* o) -> Routine {
    o->push_back("instant");
    co_return;
  };
  // The captures live in the lambda object, not in the coroutine's frame, so this named local has
  // to exist for as long as the routine can still resume.
  auto parent = [&](std::vector<std::string>* o) -> Routine {
    co_await instant(o);
    o->push_back("after-instant");
    co_await child(o);
    o->push_back("parent-end");
  };
  auto handle = host->StartCoroutine(parent(&out));
  EXPECT_EQ(out, (std::vector<std::string>{"instant", "after-instant", "child-start"}));
  // The child's wait ends after 6 frames, and the parent must run on to its own end in that same
  // frame, without a further step.
  world.Advance(0.1);
  EXPECT_EQ(out.back(), "parent-end");
  EXPECT_FALSE(handle.IsRunning());
}

TEST(RoutineTest, WaitUntilResumesOnTheFrameTheConditionHolds) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  bool flag = false;
  bool resumed = false;
  auto body = [](bool* f, bool* r) -> Routine {
    co_await WaitUntil([f] { return *f; });
    *r = true;
  };
  host->StartCoroutine(body(&flag, &resumed));
  // The condition is false throughout these frames, so the routine has to stay suspended however
  // often it is asked.
  world.RunFrames(5);
  EXPECT_FALSE(resumed);
  flag = true;
  world.Step();
  EXPECT_TRUE(resumed);
}

// A way for a routine's object to end its routines, by name.
struct EndCase {
  const char* name;
  // A plain function pointer, so the cases must be lambdas without captures; the world and the
  // object are therefore passed in.
  void (*end)(World&, GameObject*);
};

// One frame after the start, the case ends the object's routines: the routine behind the handle never
// records and nothing stays scheduled.
template <typename Handle>
void ExpectEndedBy(const EndCase& c, World& world, GameObject* o, Handle& handle,
                   const std::vector<std::string>& out) {
  // The routines given here wait 0.2 s, which is 12 frames, so after one step they are still
  // suspended when the case ends them.
  world.Step();
  c.end(world, o);
  // Runs 60 frames, well past the due time, so a routine that survived would have recorded its
  // tag.
  world.Advance(1.0);
  EXPECT_TRUE(out.empty()) << c.name;
  EXPECT_FALSE(handle.IsRunning()) << c.name;
  EXPECT_EQ(world.Routines().PendingCount(), 0u) << c.name;
}

TEST(RoutineTest, RoutinesStopWithTheirObject) {
  const EndCase cases[] = {
      {"destroyed", [](World& w, GameObject* o) { w.Destroy(o); }},
      {"deactivated", [](World&, GameObject* o) { o->SetActive(false); }},
      {"stopped", [](World&, GameObject* o) { o->GetComponent<Host>()->StopAllCoroutines(); }},
  };
  for (const auto& c : cases) {
    // A new world for each case, since the previous one ended with its object destroyed or
    // inactive and with frames already counted.
    World world;
    GameObject* o = world.CreateObject("h");
    auto* host = o->AddComponent<Host>();
    std::vector<std::string> out;
    auto handle = host->StartCoroutine(WaitThenRecord(0.2, "ran", &out, &world));
    ExpectEndedBy(c, world, o, handle, out);
  }
}

TEST(RoutineTest, RoutineStartedAfterAllWereStoppedStillStopsWithItsObject) {
  const EndCase cases[] = {
      {"destroyed", [](World& w, GameObject* o) { w.Destroy(o); }},
      {"deactivated", [](World&, GameObject* o) { o->SetActive(false); }},
      {"parent deactivated", [](World&, GameObject* o) { o->Parent()->SetActive(false); }},
  };
  for (const auto& c : cases) {
    World world;
    // The parent is there for the last case, where deactivation has to reach the routine through
    // the hierarchy.
    GameObject* o = world.CreateObject("h", world.CreateObject("parent"));
    auto* host = o->AddComponent<Host>();
    std::vector<std::string> out;
    host->StartCoroutine(WaitThenRecord(0.2, "first", &out, &world));
    host->StopAllCoroutines();
    // Deactivation with nothing to stop, then a new routine.
    o->SetActive(false);
    o->SetActive(true);
    auto handle = host->StartCoroutine(WaitThenRecord(0.2, "second", &out, &world));
    // The list is shared by both routines, so its being empty also shows that the first one stayed
    // stopped.
    ExpectEndedBy(c, world, o, handle, out);
  }
}

TEST(RoutineTest, StoppingByHandleStopsNestedWaits) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> out;
  auto parent = [&](std::vector<std::string>* o) -> Routine {
    // The child is awaited, not started on the host, so the parent's handle is the only one there
    // is. It is stopped at frame 12, and the child would have been due at frame 30.
    co_await WaitThenRecord(0.5, "child", o, &world);
    o->push_back("parent");
  };
  auto handle = host->StartCoroutine(parent(&out));
  world.Advance(0.2);
  host->StopCoroutine(handle);
  world.Advance(1.0);
  EXPECT_TRUE(out.empty());
}

TEST(RoutineTest, RoutineThatStopsItselfEndsCleanly) {
  World world;
  GameObject* o = world.CreateObject("h");
  auto* host = o->AddComponent<Host>();
  bool after = false;
  auto body = [](GameObject* self, bool* a) -> Routine {
    co_await NextFrame();
    self->SetActive(false);  // stops this very routine
    // The body runs on after SetActive returns, up to this suspension. The wait must neither
    // resume nor stay among the pending ones.
    co_await NextFrame();
    *a = true;
  };
  host->StartCoroutine(body(o, &after));
  world.RunFrames(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(world.Routines().PendingCount(), 0u);
}

TEST(RoutineTest, InactiveObjectCannotStartRoutines) {
  World world;
  GameObject* o = world.CreateObject("h");
  auto* host = o->AddComponent<Host>();
  o->SetActive(false);
  std::vector<std::string> out;
  // Even with a wait of zero the body must not record, neither at the start nor in the next step.
  auto handle = host->StartCoroutine(WaitThenRecord(0, "x", &out, &world));
  EXPECT_FALSE(handle.IsRunning());
  world.Step();
  EXPECT_TRUE(out.empty());
}

TEST(RoutineTest, InvokeCallsAfterDelay) {
  World world;
  auto* host = world.CreateObject("h")->AddComponent<Host>();
  int64_t frame = -1;
  // As a float 0.6 is slightly more than 0.6, about 36.000001 frames, so rounding up strictly
  // would give frame 37. The expected 36 pins down that such an error costs no extra frame.
  host->Invoke([&] { frame = world.FrameCount(); }, 0.6f);
  world.Advance(1.0);
  EXPECT_EQ(frame, 36);
}

}  // namespace

// Advance takes whole frames; a span that no frame count can hold is refused instead of converted.
TEST(WorldAdvanceTest, WholeFramesAndSpansNoFrameCountHolds) {
  struct Case {
    double seconds;
    int64_t frames;
  };
  // A part of a frame counts as a whole one: 0.001 s is 0.06 frames and runs 1. Zero, negative and
  // NaN spans run none.
  for (const Case& c :
       {Case{0.5, 30}, Case{1.0 / 60, 1}, Case{0.001, 1}, Case{0, 0}, Case{-3, 0}, Case{std::nan(""), 0}}) {
    World world;
    world.Advance(c.seconds);
    EXPECT_EQ(world.FrameCount(), c.frames) << c.seconds;
  }
  World world;
  for (double seconds : {1e9, 1e300, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(world.Advance(seconds), std::invalid_argument) << seconds;
    // The same world takes all the spans, so a count still at 0 shows that each was refused before
    // a single step ran.
    EXPECT_EQ(world.FrameCount(), 0);
  }
}
