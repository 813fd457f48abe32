// Late updaters that rest until woken: which frames their LateUpdate runs in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// Rests after every late update, noting the frames it ran in.
class Sleeper : public Component {
 public:
  void LateUpdate() override {
    ran.push_back(gameObject->GetWorld().FrameCount());
    gameObject->GetWorld().RestLateUpdate(this);
  }
  std::vector<int64_t> ran;
};

// Wakes a sleeper from its own Update or LateUpdate in the frames it is told to.
class Waker : public Component {
 public:
  void Update() override {
    if (inUpdate && target && gameObject->GetWorld().FrameCount() == atFrame)
      gameObject->GetWorld().WakeLateUpdate(target);
  }
  void LateUpdate() override {
    if (!inUpdate && target && gameObject->GetWorld().FrameCount() == atFrame)
      gameObject->GetWorld().WakeLateUpdate(target);
  }
  Sleeper* target = nullptr;
  int64_t atFrame = -1;
  bool inUpdate = true;
};

struct Case {
  const char* name;
  bool wakerFirst;  // the waker's late update comes before the sleeper's in the walk
  bool inUpdate;
  std::vector<int64_t> expected;  // frames the sleeper's LateUpdate runs in, of frames 1 to 6, woken at 4
};

TEST(LateUpdateRestTest, ARestingComponentRunsAgainInTheFrameItIsWokenUnlessTheWalkHasPassedIt) {
  const Case cases[] = {
      {"woken in an update", false, true, {1, 4}},
      {"woken by an earlier late update", true, false, {1, 4}},
      // The walk is past it: it runs in the next frame, as it would have run its idle late update then.
      {"woken by a later late update", false, false, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(1);
    Waker* waker = nullptr;
    if (c.wakerFirst) waker = world.CreateObject("waker")->AddComponent<Waker>();
    auto* sleeper = world.CreateObject("sleeper")->AddComponent<Sleeper>();
    if (!c.wakerFirst) waker = world.CreateObject("waker")->AddComponent<Waker>();
    waker->target = sleeper;
    waker->atFrame = 4;
    waker->inUpdate = c.inUpdate;
    world.RunFrames(6);
    EXPECT_EQ(sleeper->ran, c.expected);
  }
}

TEST(LateUpdateRestTest, ActivationAndEnablingWakeARestingComponent) {
  World world(1);
  GameObject* object = world.CreateObject("sleeper");
  auto* sleeper = object->AddComponent<Sleeper>();
  world.RunFrames(2);
  object->SetActive(false);
  object->SetActive(true);
  world.RunFrames(2);
  sleeper->SetEnabled(false);
  sleeper->SetEnabled(true);
  world.RunFrames(2);
  EXPECT_EQ(sleeper->ran, (std::vector<int64_t>{1, 3, 5}));
}

TEST(LateUpdateRestTest, AWakeReachesTheRightComponentAfterEarlierOnesWereDestroyed) {
  World world(1);
  std::vector<Sleeper*> sleepers;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 70; ++i) {  // more than one word of ready bits
    objects.push_back(world.CreateObject("sleeper"));
    sleepers.push_back(objects.back()->AddComponent<Sleeper>());
  }
  world.Step();
  for (int i = 0; i < 5; ++i) world.Destroy(objects[static_cast<size_t>(i)]);
  world.Step();  // the hook list closes up at the end of this frame
  world.WakeLateUpdate(sleepers[66]);
  world.Step();
  const std::vector<int64_t> idle{1}, woken{1, 3};
  for (size_t i = 5; i < sleepers.size(); ++i) EXPECT_EQ(sleepers[i]->ran, i == 66 ? woken : idle) << i;
}

}  // namespace
