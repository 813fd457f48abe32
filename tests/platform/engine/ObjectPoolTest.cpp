// Tests of object pools: filling, taking and returning, double returns, reset, and the timed return.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/World.h"

namespace Brixel::Core {
namespace {

using Engine::GameObject;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Vec3;
using Engine::World;

constexpr const char* kItemTemplate = "Test/Item";
constexpr const char* kEffectTemplate = "Test/Effect";

// A pool object "Pool" at (5, 0, 0) whose template makes uniquely named items at (1, 2, 0).
class ObjectPoolTest : public ::testing::Test {
 protected:
  // The templates capture the fixture, so "made" and "effectTime" are read when an object is
  // instantiated, not here. A test may therefore still change "effectTime" after SetUp.
  void SetUp() override {
    world.RegisterTemplate(kItemTemplate, [this](World& w) {
      // Both templates share one counter, so "made" is the number of instantiations so far and the
      // first item of a test is "Item1", a name the double return test looks for in the log.
      GameObject* item = w.CreateObject("Item" + std::to_string(++made));
      item->transform.localPosition = {1, 2, 0};
      return item;
    });
    world.RegisterTemplate(kEffectTemplate, [this](World& w) {
      GameObject* effect = w.CreateObject("Effect" + std::to_string(++made));
      effect->AddComponent<AutoKillPooled>()->time = effectTime;
      return effect;
    });
  }

  // The path and the size have to be set before the step, because the fill reads them on that
  // first frame. With a size of 0 nothing is instantiated until a test asks for an object.
  ObjectPool* MakePool(int initialSize, const char* templatePath = kItemTemplate) {
    GameObject* object = world.CreateObject("Pool");
    object->transform.localPosition = {5, 0, 0};
    auto* pool = object->AddComponent<ObjectPool>();
    pool->templatePath = templatePath;
    pool->initialSize = initialSize;
    world.Step();  // the pool fills on its first frame
    return pool;
  }

  World world;
  int made = 0;
  float effectTime = 2.0f;
};

TEST_F(ObjectPoolTest, StartMakesInitialSizeIdleChildren) {
  ObjectPool* pool = MakePool(3);
  EXPECT_EQ(made, 3);
  ASSERT_EQ(pool->IdleCount(), 3);
  for (const auto& ref : pool->instances) {
    GameObject* item = ref.Get();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->Parent(), pool->gameObject);
    ASSERT_TRUE(item->GetComponent<PooledObject>());
    EXPECT_EQ(item->GetComponent<PooledObject>()->pool.Get(), pool);
  }
}

TEST_F(ObjectPoolTest, CreateInstanceKeepsWorldPositionAndIsNotPushed) {
  ObjectPool* pool = MakePool(0);
  GameObject* item = pool->CreateInstance();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Parent(), pool->gameObject);
  EXPECT_TRUE(item->ActiveSelf());
  // An instance made directly belongs to the caller: it is active and does not count as idle until
  // it is returned.
  EXPECT_EQ(pool->IdleCount(), 0);
  Vec3 p = item->transform.Position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 2);
  // The item stays at world x 1 under a parent at x 5, so its local x becomes 1 - 5 = -4.
  EXPECT_FLOAT_EQ(item->transform.localPosition.x, -4);
}

TEST_F(ObjectPoolTest, TemplateThatCarriesPooledObjectGetsNoSecondOne) {
  world.RegisterTemplate("Test/Marked", [](World& w) {
    GameObject* o = w.CreateObject("Marked");
    o->AddComponent<PooledObject>();
    return o;
  });
  ObjectPool* pool = MakePool(0, "Test/Marked");
  GameObject* o = pool->GetObject();
  // The pool has to fill in the component the template brought. With a second one, GetComponent
  // could find the one without a pool.
  ASSERT_EQ(o->GetComponents<PooledObject>().size(), 1u);
  EXPECT_EQ(o->GetComponent<PooledObject>()->pool.Get(), pool);
}

TEST_F(ObjectPoolTest, EmptyPoolServesEveryRequestByInstantiating) {
  ObjectPool* pool = MakePool(0);
  EXPECT_EQ(made, 0);
  GameObject* a = pool->GetObject();
  GameObject* b = pool->GetObject();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(made, 2);
}

TEST_F(ObjectPoolTest, ReturnedObjectIsReusedWithoutGrowing) {
  ObjectPool* pool = MakePool(2);
  GameObject* a = pool->GetObject();
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(pool->IdleCount(), 1);
  // A position that neither the template nor the pool gives, so the check after the return can
  // tell a kept position from a reset one.
  a->transform.localPosition = {7, 7, 0};
  pool->ReturnObject(a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->IdleCount(), 2);
  EXPECT_FLOAT_EQ(a->transform.localPosition.x, 7);  // keeps its position
  EXPECT_EQ(pool->GetObject(), a);                   // last returned, first taken
  EXPECT_EQ(made, 2);
}

TEST_F(ObjectPoolTest, DoubleReturnIsIgnoredWithAWarning) {
  ObjectPool* pool = MakePool(0);
  GameObject* a = pool->GetObject();
  pool->ReturnObject(a);
  LogCapture log;
  pool->ReturnObject(a);
  EXPECT_EQ(pool->IdleCount(), 1);
  EXPECT_TRUE(log.Contains("\"Item1\"", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("\"Pool\"", LogLevel::Warning));

  // Had the second return pushed the object again, both takes would hand out the same object to
  // two users. With one entry, the first take empties the pool and the second instantiates.
  GameObject* first = pool->GetObject();
  GameObject* second = pool->GetObject();
  EXPECT_EQ(first, a);
  EXPECT_NE(first, second);
}

// Takes and returns in a mixed order, through the pool and through the objects' back-references, with one
// object the pool did not make and one from another pool: each is idle exactly while it is on the stack, and
// a return of an idle one is ignored.
TEST_F(ObjectPoolTest, IdleFollowsTheStackThroughAnyOrderOfTakesAndReturns) {
  ObjectPool* pool = MakePool(0);
  ObjectPool* other = MakePool(0);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(pool->GetObject());
  objects.push_back(world.CreateObject("Stranger"));
  objects.push_back(other->GetObject());
  // Counts entries instead of just finding one, so an object pushed twice shows up as 2.
  const auto onStack = [&](const GameObject* o) {
    return std::count_if(pool->instances.begin(), pool->instances.end(),
                         [o](const Engine::ObjectRef& r) { return r.Get() == o; });
  };
  // Positive: return object i (through its back-reference when it has one of this pool); -1: take one.
  const int steps[] = {0, 1, 1, 2, -1, 0, -1, -1, 3, 4, 4, 5, -1, 0, 2, -1, 1, 3, 3, 5, -1, -1, 0, 0};
  // The first eight steps push 0 and 1, ignore the second return of 1, push 2, take 2 back, ignore
  // the return of 0, which is still idle, then take 1 and 0, leaving the stack empty.
  LogCapture log;
  for (size_t step = 0; step < std::size(steps); ++step) {
    const int i = steps[step];
    if (i < 0) {
      // A take from an empty pool would instantiate an object that is not in "objects", and the
      // checks below would not cover it. Changes to the step list must keep a return ahead of each
      // take.
      ASSERT_GT(pool->IdleCount(), 0) << step;
      GameObject* taken = pool->GetObject();
      EXPECT_TRUE(taken->ActiveSelf()) << step;
    } else {
      GameObject* o = objects[static_cast<size_t>(i)];
      // Read before the return, since a successful return makes the object idle too and would hide
      // the difference.
      const bool wasIdle = pool->IsIdle(o);
      auto* pooled = o->GetComponent<PooledObject>();
      if (pooled && pooled->pool.Get() == pool)
        pooled->ReturnToPool();
      else
        pool->ReturnObject(o);
      EXPECT_FALSE(o->ActiveSelf()) << step;
      EXPECT_EQ(log.Contains("already in the pool", LogLevel::Warning), wasIdle) << step;
      // Each step's warning check may see only the lines of that step.
      log.Clear();
    }
    // Every object is checked after every step, not just the one touched, so a change to the wrong
    // object fails at the step that caused it.
    for (size_t k = 0; k < objects.size(); ++k) {
      ASSERT_LE(onStack(objects[k]), 1) << step << " object " << k;
      EXPECT_EQ(pool->IsIdle(objects[k]), onStack(objects[k]) == 1) << step << " object " << k;
    }
  }
}

TEST_F(ObjectPoolTest, ReturningNullIsHarmless) {
  ObjectPool* pool = MakePool(1);
  pool->ReturnObject(nullptr);
  EXPECT_EQ(pool->IdleCount(), 1);
}

TEST_F(ObjectPoolTest, ResetReturnsActiveDescendantsButNotMovedOnes) {
  ObjectPool* pool = MakePool(0);
  GameObject* a = pool->GetObject();
  GameObject* b = pool->GetObject();
  GameObject* moved = pool->GetObject();
  GameObject* idle = pool->GetObject();
  pool->ReturnObject(idle);
  GameObject* canvas = world.CreateObject("Canvas");
  // Under the canvas the object is no longer a descendant of the pool, which puts it out of reach
  // of the reset although this pool made it.
  moved->SetParent(canvas);

  // Captured from here on, the empty log shows that the reset passes over the idle child instead
  // of returning it and relying on the double return warning.
  LogCapture log;
  pool->Reset();

  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_TRUE(pool->IsIdle(a));
  EXPECT_TRUE(pool->IsIdle(b));
  EXPECT_TRUE(moved->ActiveSelf());
  EXPECT_FALSE(pool->IsIdle(moved));
  EXPECT_EQ(pool->IdleCount(), 3);  // idle, a, b: the already idle one is not pushed again
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectPoolTest, ResetLeavesOtherPoolsObjectsAlone) {
  ObjectPool* pool = MakePool(0);
  ObjectPool* other = MakePool(0);
  GameObject* foreign = other->GetObject();
  // Now a descendant of this pool, while it was made by the other one: being below the pool is not
  // enough for the reset to take an object.
  foreign->SetParent(pool->gameObject);
  pool->Reset();
  EXPECT_TRUE(foreign->ActiveSelf());
  EXPECT_EQ(pool->IdleCount(), 0);
}

TEST_F(ObjectPoolTest, DestroyedInstancesAreSkipped) {
  ObjectPool* pool = MakePool(2);
  // The last entry is the next to be taken, so the following take meets the destroyed instance
  // first and has to go on to the one below it.
  world.Destroy(pool->instances.back().Get());
  world.Step();
  GameObject* o = pool->GetObject();
  ASSERT_TRUE(o);
  EXPECT_EQ(made, 2);  // the surviving instance, not a new one
  EXPECT_EQ(pool->IdleCount(), 0);
}

TEST_F(ObjectPoolTest, MissingTemplateIsReportedWithPoolAndPath) {
  // Opened before the pool is made, because the fill already needs the template during the step
  // inside MakePool.
  LogCapture log;
  ObjectPool* pool = MakePool(2, "Test/Nothing");
  EXPECT_EQ(pool->IdleCount(), 0);
  EXPECT_EQ(pool->GetObject(), nullptr);
  EXPECT_TRUE(log.Contains("\"Pool\"", LogLevel::Error));
  EXPECT_TRUE(log.Contains("\"Test/Nothing\"", LogLevel::Error));
}

// The effect is taken between frames, so its first counted frame is the next one.
struct AutoKillCase {
  // In seconds; at 60 steps per second, 0.25 s is 15 frames.
  float time;
  int steps;  // frames after which the object is back in its pool
};

// "Time500ms_30Frames".
std::string CaseName(const AutoKillCase& c) {
  // Test names may hold only letters, digits and underscores, so the time is written in whole
  // milliseconds instead of with a decimal point. Adding 0.5 rounds to the nearest one where the
  // cast alone would cut off.
  return "Time" + std::to_string(static_cast<int>(c.time * 1000.0f + 0.5f)) + "ms_" +
         std::to_string(c.steps) + "Frames";
}

// GoogleTest finds this by its name and prints the case readably in failure messages.
void PrintTo(const AutoKillCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class AutoKillPooledTest : public ObjectPoolTest, public ::testing::WithParamInterface<AutoKillCase> {};

TEST_P(AutoKillPooledTest, ReturnsAfterItsTimeAndRestartsOnReactivation) {
  // Has to come before MakePool, which instantiates the effect and copies the time into it.
  effectTime = GetParam().time;
  const int steps = GetParam().steps;
  ObjectPool* pool = MakePool(1, kEffectTemplate);
  GameObject* effect = pool->GetObject();

  // Stopping one frame short pins the exact frame of the return: with 15 steps the effect is still
  // active after 14 and gone after the 15th.
  world.RunFrames(steps - 1);
  EXPECT_TRUE(effect->ActiveSelf());
  world.Step();
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_TRUE(pool->IsIdle(effect));

  // Taken again part way through a second use, returned by hand, taken again: the count starts over.
  ASSERT_EQ(pool->GetObject(), effect);
  // With 15 steps this use lasts 15 / 2 = 7 frames. If the count carried on into the next use, the
  // effect would vanish after 8 more frames, well inside the 14 it must survive below.
  world.RunFrames(steps / 2);
  pool->ReturnObject(effect);
  ASSERT_EQ(pool->GetObject(), effect);
  world.RunFrames(steps - 1);
  EXPECT_TRUE(effect->ActiveSelf());
  world.Step();
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_EQ(pool->IdleCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Times, AutoKillPooledTest,
                         ::testing::Values(AutoKillCase{2.0f, 120}, AutoKillCase{0.5f, 30},
                                           AutoKillCase{0.25f, 15}),
                         [](const auto& info) { return CaseName(info.param); });

TEST_F(ObjectPoolTest, AutoKillWithoutPoolOnlyDeactivates) {
  GameObject* loose = world.CreateObject("Loose");
  loose->AddComponent<AutoKillPooled>()->time = 0.1f;
  LogCapture log;
  // Twice the effect's time, so it has run out whatever the rounding to whole frames.
  world.Advance(0.2);
  EXPECT_FALSE(loose->ActiveSelf());
  EXPECT_TRUE(log.Contains("\"Loose\"", LogLevel::Warning));
}

}  // namespace
}  // namespace Brixel::Core
