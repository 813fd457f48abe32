// Tween values at known fractions, cancellation, groups and sequences, and death with the target.
#include <gtest/gtest.h>

#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

TEST(EaseTest, KnownFractions) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Values can be worked out by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and SmoothStep
  // at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::Linear, 1.0f, 1.0f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::SmoothStep, 0.5f, 0.5f},  {Ease::SmoothStep, 0.25f, 0.15625f},
      {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},  {Ease::OutBounce, 1.0f, 1.0f},
      {Ease::OutBack, 0.0f, 0.0f},      {Ease::OutBack, 1.0f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
  // The curve rises above 1 before settling there, so code that uses eased values cannot assume
  // they stay between 0 and 1.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
}

class TweenTest : public ::testing::Test {
 protected:
  // Must be declared before object, whose initializer calls it; members are initialized in order
  // of declaration.
  World world;
  GameObject* object = world.CreateObject("o");
};

TEST_F(TweenTest, MoveWithDefaultEaseIsQuadraticOut) {
  auto t = Tweens::Sequence();
  t->Move(object, {10, 0, 0}, 1.0f);  // default ease: quadratic out
  world.RunFrames(30);
  // Half way through, the ease gives 1 - 0.5 * 0.5 = 0.75, which is 7.5 of the 10 units.
  EXPECT_NEAR(object->transform.localPosition.x, 7.5f, 1e-3);
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 10);
  EXPECT_TRUE(t->IsCompleted());
}

TEST_F(TweenTest, SequenceCarriesLeftoverTimeAndGroupWaitsForAll) {
  int completed = 0;
  std::vector<float> a, b;
  auto t = Tweens::Sequence();
  // The joined second value starts together with the first, and the group lasts as long as its
  // longer part, 0.5 s. The move follows from 0.5 s to 1 s, so after 45 frames it is half done at
  // x 2.
  t->SetEase(Ease::Linear)
      .Value(0, 1, 0.25f, [&](float v) { a.push_back(v); })
      .Value(0, 1, 0.5f, [&](float v) { b.push_back(v); }, /*join=*/true)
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
  // The extra frames prove that the completion callback is not repeated.
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CancelByIdWithAndWithoutCompletion) {
  struct Case {
    bool complete;
    float expectedX;
    int expectedCallbacks;
  };
  // Cancelled after 15 of 60 frames, the linear move stays at 2.5 and calls nothing. With
  // completion it jumps to 10 and runs both the appended callback and OnComplete, hence 2.
  for (const Case& c : {Case{false, 2.5f, 0}, Case{true, 10.0f, 2}}) {
    // Both cases share the fixture's object, so the position left by the first has to be cleared.
    object->transform.localPosition = {};
    int callbacks = 0;
    auto t = Tweens::Sequence();
    t->SetId("slide").SetEase(Ease::Linear).MoveLocal(object, {10, 0, 0}, 1.0f).AppendCallback([&] { ++callbacks; });
    t->OnComplete([&] { ++callbacks; });
    world.RunFrames(15);
    EXPECT_EQ(world.Tweens().Cancel("slide", c.complete), 1);
    world.RunFrames(60);
    EXPECT_NEAR(object->transform.localPosition.x, c.expectedX, 1e-3) << c.complete;
    EXPECT_EQ(callbacks, c.expectedCallbacks) << c.complete;
    EXPECT_FALSE(world.Tweens().IsTweening("slide"));
  }
}

// A tween made during a frame first moves in the next one, as a routine's wait would.
class TweenStarter : public Component {
 public:
  // Shared ownership keeps the tween available for questions after it has finished.
  std::shared_ptr<Tween> made;
  void Update() override {
    if (!made) made = Tweens::MoveLocal(gameObject, {6, 0, 0}, 0.5f, Ease::Linear);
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
  auto t = Tweens::Move(object, {5, 0, 0}, 1.0f);
  t->OnComplete([&] { completed = true; });
  // Ten of 60 frames, so the target goes away in the middle of the move.
  world.RunFrames(10);
  world.Destroy(object);
  world.RunFrames(100);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CancelTargetKillsOnlyThatObjectsTweens) {
  GameObject* other = world.CreateObject("other");
  Tweens::Move(object, {5, 0, 0}, 1.0f);
  auto keep = Tweens::Move(other, {5, 0, 0}, 1.0f);
  // The tween made for this object was not kept by the test, yet it is counted here: the world
  // holds running tweens by itself.
  EXPECT_EQ(world.Tweens().CancelTarget(object), 1);
  EXPECT_TRUE(keep->IsActive());
}

TEST_F(TweenTest, NestedSequenceInsideGroup) {
  std::vector<std::string> order;
  auto inner = Tweens::Sequence();
  inner->AppendInterval(0.1f).AppendCallback([&] { order.push_back("inner"); });
  auto outer = Tweens::Sequence();
  outer->AppendInterval(0.2f).JoinTween(inner).AppendCallback([&] { order.push_back("outer"); });
  // Nine frames: the inner callback is due on frame 6. The outer one waits for the longer part of
  // the group, 0.2 s or frame 12, which the next six frames pass.
  world.Advance(0.15);
  EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
  world.Advance(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

}  // namespace
