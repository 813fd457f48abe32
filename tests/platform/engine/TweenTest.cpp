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

// ---- Lone moves (TweenManager::Move) ----

// Frame by frame where a Move tween with the same ease and time is, reading its start in its first frame.
TEST_F(TweenTest, ALoneMoveGoesTheWayOfAMoveTween) {
  for (const Ease ease : {Ease::InQuad, Ease::OutBack, Ease::Linear}) {
    GameObject* lone = world.CreateObject("lone");
    GameObject* tweened = world.CreateObject("tweened");
    std::vector<GameObject*> arrived;
    world.Tweens().Move(lone, {3, -8, 0}, 0.35f, ease, [&arrived](GameObject* o) { arrived.push_back(o); });
    auto tween = Tweens::Move(tweened, {3, -8, 0}, 0.35f, ease);
    // Set after the move was made: the start is read when the move first advances.
    lone->transform.SetPosition({1, 2, 0});
    tweened->transform.SetPosition({1, 2, 0});
    for (int frame = 0; frame < 30; ++frame) {
      world.Step();
      const Vec3 a = lone->transform.Position(), b = tweened->transform.Position();
      ASSERT_FLOAT_EQ(a.x, b.x) << static_cast<int>(ease) << " frame " << frame;
      ASSERT_FLOAT_EQ(a.y, b.y) << static_cast<int>(ease) << " frame " << frame;
      ASSERT_EQ(arrived.size(), tween->IsCompleted() ? 1u : 0u)
          << static_cast<int>(ease) << " frame " << frame;
    }
    EXPECT_EQ(arrived, std::vector<GameObject*>{lone});
    EXPECT_FLOAT_EQ(lone->transform.Position().y, -8);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
  }
}

// The move takes its object over; other objects keep theirs.
TEST_F(TweenTest, ALoneMoveStopsTheObjectsTweensAndItsOlderMove) {
  GameObject* other = world.CreateObject("other");
  std::vector<std::string> done;
  world.Tweens().Move(object, {5, 0, 0}, 1.0f, Ease::Linear, [&](GameObject*) { done.push_back("old"); });
  Tweens::Scale(object, {2, 2, 1}, 1.0f)->OnComplete([&] { done.push_back("scale"); });
  world.Tweens().Move(other, {5, 0, 0}, 0.5f, Ease::Linear, [&](GameObject*) { done.push_back("other"); });
  world.RunFrames(15);
  EXPECT_EQ(world.Tweens().ActiveCount(), 3u);
  world.Tweens().Move(object, {-4, 0, 0}, 0.5f, Ease::Linear, [&](GameObject*) { done.push_back("new"); });
  EXPECT_EQ(world.Tweens().ActiveCount(), 2u) << "the scale and the older move stopped";
  const float scaleAtTakeOver = object->transform.localScale.x;
  world.RunFrames(60);
  EXPECT_EQ(done, (std::vector<std::string>{"other", "new"}));
  EXPECT_FLOAT_EQ(object->transform.Position().x, -4);
  EXPECT_FLOAT_EQ(object->transform.localScale.x, scaleAtTakeOver);
  EXPECT_FLOAT_EQ(other->transform.Position().x, 5);
}

TEST_F(TweenTest, ALoneMoveStopsWithCancelTargetOrCancelAllWithOrWithoutCompletion) {
  struct Case {
    const char* name;
    bool all;
    bool complete;
  };
  const Case cases[] = {{"target", false, false},
                        {"target, completed", false, true},
                        {"all", true, false},
                        {"all, completed", true, true}};
  for (const Case& c : cases) {
    object->transform.SetPosition({});
    int arrived = 0;
    world.Tweens().Move(object, {10, 0, 0}, 1.0f, Ease::Linear, [&](GameObject*) { ++arrived; });
    world.RunFrames(15);
    const int stopped =
        c.all ? world.Tweens().CancelAll(c.complete) : world.Tweens().CancelTarget(object, c.complete);
    EXPECT_EQ(stopped, 1) << c.name;
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u) << c.name;
    EXPECT_EQ(world.Tweens().CancelTarget(object), 0) << c.name << ": stopped already";
    world.RunFrames(60);
    EXPECT_NEAR(object->transform.Position().x, c.complete ? 10.0f : 2.5f, 1e-3) << c.name;
    EXPECT_EQ(arrived, c.complete ? 1 : 0) << c.name;
  }
}

// A callback that stops everything in the middle of a frame's update: the rest of that frame's tweens and
// moves are stopped with it, each once, and the update neither runs past its lists nor calls anyone twice.
TEST_F(TweenTest, ACallbackThatCancelsAllDuringTheUpdateStopsTheRestOnce) {
  for (const bool complete : {false, true}) {
    std::vector<std::string> calls;
    Tweens::MoveLocal(object, {1, 0, 0}, 0.1f)->OnComplete([&] {
      calls.push_back("first");
      world.Tweens().CancelAll(complete);
    });
    GameObject* a = world.CreateObject("a");
    world.Tweens().Move(a, {1, 0, 0}, 1.0f, Ease::Linear, [&](GameObject*) { calls.push_back("move"); });
    Tweens::Scale(world.CreateObject("b"), {2, 2, 1}, 1.0f)->OnComplete([&] { calls.push_back("scale"); });
    world.RunFrames(90);
    const std::vector<std::string> expected =
        complete ? std::vector<std::string>{"first", "move", "scale"} : std::vector<std::string>{"first"};
    EXPECT_EQ(calls, expected) << complete;
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u) << complete;
  }
}

TEST_F(TweenTest, ALoneMoveDiesWithItsTarget) {
  bool arrived = false;
  world.Tweens().Move(object, {5, 0, 0}, 0.5f, Ease::InQuad, [&](GameObject*) { arrived = true; });
  world.RunFrames(10);
  world.Destroy(object);
  world.RunFrames(60);
  EXPECT_FALSE(arrived);
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

// Tweens and lone moves that end in one frame, or are completed together, call back in the order they were
// made.
TEST_F(TweenTest, TweensAndLoneMovesCallBackInCreationOrder) {
  for (const bool cancelled : {false, true}) {
    std::vector<std::string> order;
    Tweens::MoveLocal(object, {1, 0, 0}, 0.5f)->OnComplete([&] { order.push_back("tween 1"); });
    world.Tweens().Move(world.CreateObject("a"), {1, 0, 0}, 0.5f, Ease::InQuad,
                        [&](GameObject*) { order.push_back("move 2"); });
    Tweens::Scale(object, {2, 2, 1}, 0.5f)->OnComplete([&] { order.push_back("tween 3"); });
    GameObject* b = world.CreateObject("b");
    world.Tweens().Move(b, {1, 0, 0}, 0.5f, Ease::InQuad, [&](GameObject*) { order.push_back("move 4"); });
    if (cancelled)
      world.Tweens().CancelAll(true);
    else
      world.RunFrames(31);
    EXPECT_EQ(order, (std::vector<std::string>{"tween 1", "move 2", "tween 3", "move 4"})) << cancelled;
  }
  // The completions of one object's tweens and move by CancelTarget, likewise.
  std::vector<std::string> order;
  Tweens::Scale(object, {2, 2, 1}, 1.0f)->OnComplete([&] { order.push_back("scale"); });
  world.Tweens().Move(object, {1, 0, 0}, 1.0f, Ease::InQuad, [&](GameObject*) { order.push_back("move"); });
  auto rotate = Tweens::Sequence();
  rotate->Rotate(object, 90, 1.0f).OnComplete([&] { order.push_back("rotate"); });
  EXPECT_EQ(world.Tweens().CancelTarget(object, true), 2) << "the move stopped the scale before it";
  EXPECT_EQ(order, (std::vector<std::string>{"move", "rotate"}));
}

// Moves made in a callback (a tile that falls again when it lands) run; enough objects to grow the index,
// and moves ending at different times so that the list closes its gaps while others still run.
TEST_F(TweenTest, LoneMovesStartedByCallbacksAndAmongManyAreFoundAndRun) {
  std::vector<GameObject*> objects;
  std::vector<int> arrivals(40, 0);
  for (int i = 0; i < 40; ++i) {
    objects.push_back(world.CreateObject("o" + std::to_string(i)));
    world.Tweens().Move(objects.back(), {static_cast<float>(i), 1, 0}, 0.1f * static_cast<float>(i % 4 + 1),
                        Ease::Linear, [&arrivals, i](GameObject*) { ++arrivals[static_cast<size_t>(i)]; });
  }
  world.Tweens().Move(object, {0, 1, 0}, 0.1f, Ease::Linear, [this](GameObject* landed) {
    world.Tweens().Move(landed, {0, 2, 0}, 0.1f, Ease::Linear, nullptr);
  });
  world.RunFrames(13);  // the two shorter quarters are over, and the object's second move too
  EXPECT_FLOAT_EQ(object->transform.Position().y, 2) << "the move started on landing ran";
  EXPECT_EQ(world.Tweens().ActiveCount(), 20u);
  for (int i = 0; i < 40; i += 4) EXPECT_EQ(world.Tweens().CancelTarget(objects[static_cast<size_t>(i)]), 0);
  for (int i = 3; i < 40; i += 4) EXPECT_EQ(world.Tweens().CancelTarget(objects[static_cast<size_t>(i)]), 1);
  world.RunFrames(30);
  for (int i = 0; i < 40; ++i) {
    const bool cancelled = i % 4 == 3;
    EXPECT_EQ(arrivals[static_cast<size_t>(i)], cancelled ? 0 : 1) << i;
    EXPECT_NEAR(objects[static_cast<size_t>(i)]->transform.Position().y, cancelled ? 13.0f / 60 / 0.4f : 1.0f,
                1e-4)
        << i;
  }
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

}  // namespace
