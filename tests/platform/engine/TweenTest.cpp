// Tween values at known fractions, cancellation, groups and sequences, and death with the target.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/InlineFunction.h"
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

TEST(InlineFunctionTest, KeepsSmallAndLargeCapturesThroughMovesAndFreesThemOnce) {
  auto witness = std::make_shared<int>(0);
  struct Big {
    std::array<char, 64> pad{};
  };
  {
    InlineFunction<int(int)> small = [witness](int v) { return v + 1; };
    InlineFunction<int(int)> large = [witness, big = Big{}](int v) {
      return v + static_cast<int>(big.pad.size());
    };
    EXPECT_EQ(witness.use_count(), 3);
    InlineFunction<int(int)> movedSmall = std::move(small);
    InlineFunction<int(int)> movedLarge;
    movedLarge = std::move(large);
    EXPECT_FALSE(small);
    EXPECT_FALSE(large);
    EXPECT_EQ(movedSmall(1), 2);
    EXPECT_EQ(movedLarge(1), 65);
    EXPECT_EQ(witness.use_count(), 3) << "moves neither copy nor drop the captures";
    movedSmall = std::move(movedLarge);
    EXPECT_EQ(witness.use_count(), 2) << "the overwritten callback's captures are gone";
    EXPECT_EQ(movedSmall(0), 64);
  }
  EXPECT_EQ(witness.use_count(), 1);
}

TEST(InlineFunctionTest, AnEmptyStdFunctionOrANullPointerMakesAnEmptyCallback) {
  EXPECT_FALSE(InlineFunction<void()>(std::function<void()>{}));
  void (*none)() = nullptr;
  EXPECT_FALSE(InlineFunction<void()>(none));
  int calls = 0;
  std::function<void()> fn = [&calls] { ++calls; };
  InlineFunction<void()> wrapped(fn);
  ASSERT_TRUE(wrapped);
  wrapped();
  EXPECT_EQ(calls, 1);
}

class TweenTest : public ::testing::Test {
 protected:
  World world;
  GameObject* object = world.CreateObject("o");
};

TEST_F(TweenTest, MoveWithDefaultEaseIsQuadraticOut) {
  auto t = Tweens::Sequence();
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
  auto t = Tweens::Sequence();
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

TEST_F(TweenTest, CancelByIdWithAndWithoutCompletion) {
  struct Case {
    bool complete;
    float expectedX;
    int expectedCallbacks;
  };
  for (const Case& c : {Case{false, 2.5f, 0}, Case{true, 10.0f, 2}}) {
    object->transform.localPosition = {};
    int callbacks = 0;
    auto t = Tweens::Sequence();
    t->SetId("slide").SetEase(Ease::Linear).MoveLocal(object, {10, 0, 0}, 1.0f).AppendCallback([&] {
      ++callbacks;
    });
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
  EXPECT_EQ(world.Tweens().CancelTarget(object), 1);
  EXPECT_TRUE(keep->IsActive());
}

// A finished tween that nobody holds is handed out again, and starts as a new one would.
TEST_F(TweenTest, AReusedTweenKeepsNothingOfItsLastRun) {
  GameObject* other = world.CreateObject("other");
  int oldCallbacks = 0;
  Tween* oldTween = nullptr;
  {
    auto t = Tweens::Sequence();
    t->SetId("old").SetEase(Ease::Linear).MoveLocal(object, {10, 0, 0}, 0.25f).OnComplete([&] {
      ++oldCallbacks;
    });
    oldTween = t.get();
  }
  world.RunFrames(20);
  ASSERT_EQ(oldCallbacks, 1);
  auto fresh = Tweens::Sequence();
  ASSERT_EQ(fresh.get(), oldTween) << "the finished tween is reused";
  fresh->MoveLocal(other, {8, 0, 0}, 1.0f);
  EXPECT_FALSE(world.Tweens().IsTweening("old"));
  EXPECT_EQ(world.Tweens().CancelTarget(object), 0) << "the old target is not the new tween's";
  world.RunFrames(30);
  EXPECT_NEAR(other->transform.localPosition.x, 6.0f, 1e-3) << "the default ease, not the old linear one";
  world.RunFrames(30);
  EXPECT_TRUE(fresh->IsCompleted());
  EXPECT_EQ(oldCallbacks, 1);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 10);

  auto held = Tweens::MoveLocal(object, {1, 0, 0}, 0.1f);
  world.RunFrames(10);
  ASSERT_TRUE(held->IsCompleted());
  EXPECT_NE(Tweens::Sequence().get(), held.get()) << "a tween someone holds is never handed out again";
  EXPECT_TRUE(held->IsCompleted());
}

// Enough objects to grow the index several times, a retargeted tween, and completions in creation order.
TEST_F(TweenTest, CancelTargetFindsExactlyTheObjectsTweens) {
  std::vector<GameObject*> objects;
  std::vector<std::string> completed;
  for (int i = 0; i < 40; ++i) {
    objects.push_back(world.CreateObject("o" + std::to_string(i)));
    for (int k = 0; k < 2; ++k)
      Tweens::MoveLocal(objects.back(), {1, 0, 0}, 1.0f)->OnComplete([&completed, i, k] {
        completed.push_back(std::to_string(i) + "." + std::to_string(k));
      });
  }
  auto moved = Tweens::Value(0, 1, 1.0f, [](float) {});
  moved->SetTarget(objects[3]->Ref()).OnComplete([&completed] { completed.push_back("value"); });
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
  Tweens::MoveLocal(object, {5, 0, 0}, 1.0f)->OnComplete([&] {
    started = Tweens::MoveLocal(object, {9, 0, 0}, 0.5f, Ease::Linear);
  });
  EXPECT_EQ(world.Tweens().CancelTarget(object, true), 1);
  ASSERT_TRUE(started);
  EXPECT_TRUE(started->IsActive());
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 5);
  world.RunFrames(31);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 9);
}

TEST_F(TweenTest, ATweenHeldPastItsManagerCanStillBeSetUp) {
  std::shared_ptr<Tween> kept;
  {
    TweenManager manager;
    kept = manager.Create();
  }
  kept->SetTarget(object->Ref()).Move(object, {1, 0, 0}, 1.0f);
  EXPECT_EQ(kept->Target(), object);
  EXPECT_TRUE(kept->IsActive());
}

TEST_F(TweenTest, NestedSequenceInsideGroup) {
  std::vector<std::string> order;
  auto inner = Tweens::Sequence();
  inner->AppendInterval(0.1f).AppendCallback([&] { order.push_back("inner"); });
  auto outer = Tweens::Sequence();
  outer->AppendInterval(0.2f).JoinTween(inner).AppendCallback([&] { order.push_back("outer"); });
  world.Advance(0.15);
  EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
  world.Advance(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

}  // namespace
