// Tween values at known fractions, stopping by handle and by target, groups and sequences, the order of a
// frame's tweens, and death with the target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

TEST(EaseTest, KnownFractions) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::Linear, 1.0f, 1.0f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::SmoothStep, 0.5f, 0.5f},  {Ease::SmoothStep, 0.25f, 0.15625f},
      {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},  {Ease::OutBounce, 1.0f, 1.0f},
      {Ease::OutBack, 0.0f, 0.0f},      {Ease::OutBack, 1.0f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
}

class TweenTest : public ::testing::Test {
 protected:
  // A tween moving the object's local position to (x, 0, 0) over the time, linearly.
  std::shared_ptr<Tween> Slide(GameObject* target, float x, float seconds) {
    auto tween = world.Tweens().Create();
    tween->SetEase(Ease::Linear).MoveLocal(target, {x, 0, 0}, seconds);
    return tween;
  }

  // Must be declared before object, whose initializer calls it; members are initialized in order
  // of declaration.
  World world;
  GameObject* object = world.CreateObject("o");
};

TEST_F(TweenTest, MoveWithDefaultEaseIsQuadraticOut) {
  auto t = world.Tweens().Create();
  t->Move(object, {10, 0, 0}, 1.0f);  // default ease: quadratic out
  world.RunFrames(30);
  EXPECT_NEAR(object->transform.localPosition.x, 7.5f, 1e-3);
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 10);
  EXPECT_TRUE(t->IsCompleted());
}

TEST_F(TweenTest, SequenceCarriesLeftoverTimeAndGroupWaitsForAll) {
  int completed = 0;
  std::vector<float> a, b;
  auto t = world.Tweens().Create();
  t->SetEase(Ease::Linear)
      .Value(0, 1, 0.25f, [&](float v) { a.push_back(v); })
      .Value(
          0, 1, 0.5f, [&](float v) { b.push_back(v); }, /*join=*/true)
      .MoveLocal(object, {4, 0, 0}, 0.5f)
      .OnComplete([&] { ++completed; });
  world.RunFrames(30);  // 0.5 s: the group just ended
  EXPECT_FLOAT_EQ(a.back(), 1);
  EXPECT_FLOAT_EQ(b.back(), 1);
  EXPECT_NEAR(object->transform.localPosition.x, 0, 1e-4) << "the move has not begun";
  world.RunFrames(15);
  EXPECT_NEAR(object->transform.localPosition.x, 2.0f, 1e-3);
  world.RunFrames(15);
  EXPECT_EQ(completed, 1);
  world.RunFrames(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ADelayHoldsTheFirstStepBack) {
  auto t = Slide(object, 10, 0.5f);
  t->SetDelay(0.25f);
  world.RunFrames(15);
  EXPECT_NEAR(object->transform.localPosition.x, 0, 1e-4) << "still waiting";
  world.RunFrames(15);
  EXPECT_NEAR(object->transform.localPosition.x, 5, 1e-3);
  world.RunFrames(15);
  EXPECT_TRUE(t->IsCompleted());
}

// A tween is stopped through its handle or through its target's tweens, with or without completing it.
TEST_F(TweenTest, KillOrCancelTargetWithAndWithoutCompletion) {
  struct Case {
    bool byTarget;
    bool complete;
    float expectedX;
    int expectedCallbacks;
  };
  const Case cases[] = {
      {false, false, 2.5f, 0}, {false, true, 10.0f, 2}, {true, false, 2.5f, 0}, {true, true, 10.0f, 2}};
  for (const Case& c : cases) {
    object->transform.localPosition = {};
    int callbacks = 0;
    auto t = Slide(object, 10, 1.0f);
    t->AppendCallback([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    world.RunFrames(15);
    if (c.byTarget)
      EXPECT_EQ(world.Tweens().CancelTarget(object, c.complete), 1);
    else
      t->Kill(c.complete);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(t->IsCompleted(), c.complete);
    world.RunFrames(60);
    EXPECT_NEAR(object->transform.localPosition.x, c.expectedX, 1e-3) << c.byTarget << c.complete;
    EXPECT_EQ(callbacks, c.expectedCallbacks) << c.byTarget << c.complete;
    EXPECT_EQ(world.Tweens().CancelTarget(object), 0) << "stopped already";
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
  }
}

// A tween made during a frame first moves in the next one, as a routine's wait would.
class TweenStarter : public Component {
 public:
  std::shared_ptr<Tween> made;
  void Update() override {
    if (made) return;
    made = gameObject->GetWorld().Tweens().Create();
    made->SetEase(Ease::Linear).MoveLocal(gameObject, {6, 0, 0}, 0.5f);
  }
};

TEST_F(TweenTest, TweenMadeDuringFrameStartsNextFrame) {
  auto* starter = object->AddComponent<TweenStarter>();
  world.Step();
  ASSERT_TRUE(starter->made);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 0);
  // The half second is 30 frames. The step that made the tween does not count, so after these 29
  // it is still one short.
  world.RunFrames(29);
  EXPECT_TRUE(starter->made->IsActive());
  world.Step();
  EXPECT_TRUE(starter->made->IsCompleted()) << "done 30 steps after the frame it was made in";
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 6);
}

TEST_F(TweenTest, TweenDiesWithItsTarget) {
  bool completed = false;
  auto t = world.Tweens().Create();
  t->Move(object, {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  world.RunFrames(10);
  world.Destroy(object);
  world.RunFrames(100);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

// Among many objects' tweens, a retargeted tween, and completions in the order the tweens were made.
TEST_F(TweenTest, CancelTargetFindsExactlyTheObjectsTweens) {
  std::vector<GameObject*> objects;
  std::vector<std::string> completed;
  for (int i = 0; i < 40; ++i) {
    objects.push_back(world.CreateObject("o" + std::to_string(i)));
    for (int k = 0; k < 2; ++k)
      Slide(objects.back(), 1, 1.0f)->OnComplete([&completed, i, k] {
        completed.push_back(std::to_string(i) + "." + std::to_string(k));
      });
  }
  auto moved = world.Tweens().Create();
  moved->Value(0, 1, 1.0f, [](float) {}).SetTarget(objects[3]->Ref()).OnComplete([&completed] {
    completed.push_back("value");
  });
  moved->SetTarget(objects[5]->Ref());
  world.Step();
  EXPECT_EQ(world.Tweens().CancelTarget(objects[3], true), 2);
  EXPECT_EQ(world.Tweens().CancelTarget(objects[5], true), 3);
  EXPECT_EQ(completed, (std::vector<std::string>{"3.0", "3.1", "5.0", "5.1", "value"}));
  EXPECT_EQ(world.Tweens().CancelTarget(objects[5]), 0) << "done already";
  EXPECT_EQ(world.Tweens().ActiveCount(), 2u * 38);
  for (GameObject* o : objects) world.Tweens().CancelTarget(o);
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenStartedByACompletionDuringCancelTargetRuns) {
  std::shared_ptr<Tween> started;
  Slide(object, 5, 1.0f)->OnComplete([&] { started = Slide(object, 9, 0.5f); });
  EXPECT_EQ(world.Tweens().CancelTarget(object, true), 1);
  ASSERT_TRUE(started);
  EXPECT_TRUE(started->IsActive());
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 5);
  world.RunFrames(31);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 9);
}

// Tweens that end in one frame call back in the order they were made, whatever their objects.
TEST_F(TweenTest, TweensOfOneFrameCallBackInCreationOrder) {
  std::vector<std::string> order;
  GameObject* other = world.CreateObject("other");
  Slide(other, 1, 0.5f)->OnComplete([&] { order.push_back("1"); });
  Slide(object, 1, 0.5f)->OnComplete([&] { order.push_back("2"); });
  auto third = world.Tweens().Create();
  third->Scale(other, {2, 2, 1}, 0.5f).OnComplete([&] { order.push_back("3"); });
  world.RunFrames(31);
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
}

// A tween that lands starts the next one (a tile falling again): it moves from the following frame, and a
// callback stopping a later tween of the same frame stops it for that frame too, calling it once at most.
TEST_F(TweenTest, CallbacksDuringTheUpdateStartAndStopTweens) {
  for (const bool complete : {false, true}) {
    object->transform.localPosition = {};
    GameObject* other = world.CreateObject("other");
    std::vector<std::string> calls;
    std::shared_ptr<Tween> again;
    Slide(object, 1, 0.1f)->OnComplete([&] {
      calls.push_back("landed");
      world.Tweens().CancelTarget(other, complete);
      again = Slide(object, 2, 0.1f);
    });
    Slide(other, 1, 1.0f)->OnComplete([&] { calls.push_back("other"); });
    world.RunFrames(6);
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(object->transform.localPosition.x, 1) << "the new tween waits for the next frame";
    world.RunFrames(6);
    EXPECT_FLOAT_EQ(object->transform.localPosition.x, 2);
    EXPECT_TRUE(again->IsCompleted());
    world.RunFrames(60);
    const std::vector<std::string> expected =
        complete ? std::vector<std::string>{"landed", "other"} : std::vector<std::string>{"landed"};
    EXPECT_EQ(calls, expected) << complete;
    EXPECT_NEAR(other->transform.localPosition.x, complete ? 1.0f : 5.0f / 60, 1e-6)
        << complete << ": five frames";
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u) << complete;
  }
}

// A step's callback that completes its own tween: the rest jumps to its end once, and the update stops
// there.
TEST_F(TweenTest, ACallbackThatCompletesItsOwnTween) {
  int completions = 0;
  auto t = Slide(object, 1, 0.1f);
  t->AppendCallback([&] { world.Tweens().CancelTarget(object, true); })
      .MoveLocal(object, {7, 0, 0}, 1.0f)
      .OnComplete([&] { ++completions; });
  world.RunFrames(10);
  EXPECT_TRUE(t->IsCompleted());
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 7);
  world.RunFrames(10);
  EXPECT_EQ(completions, 1);
}

// A component may keep its tween past the world that ran it.
TEST_F(TweenTest, ATweenHeldPastItsManagerCanStillBeSetUpAndStopped) {
  std::shared_ptr<Tween> kept;
  {
    TweenManager manager;
    kept = manager.Create();
  }
  kept->Move(object, {1, 0, 0}, 1.0f);
  EXPECT_TRUE(kept->IsActive());
  kept->Kill(true);
  EXPECT_TRUE(kept->IsCompleted());
  EXPECT_FLOAT_EQ(object->transform.Position().x, 1);
}

TEST_F(TweenTest, NestedSequenceInsideGroup) {
  std::vector<std::string> order;
  auto inner = world.Tweens().Create();
  inner->AppendInterval(0.1f).AppendCallback([&] { order.push_back("inner"); });
  auto outer = world.Tweens().Create();
  outer->AppendInterval(0.2f).JoinTween(inner).AppendCallback([&] { order.push_back("outer"); });
  world.Advance(0.15);
  EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
  world.Advance(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

}  // namespace
