// Which frames the world calls Update and LateUpdate in while other hooks switch components on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// Notes the frames its hooks ran in, and its name in a shared log.
class Counter : public Component {
 public:
  void Update() override { updates.push_back(gameObject->GetWorld().FrameCount()); }
  void LateUpdate() override {
    lates.push_back(gameObject->GetWorld().FrameCount());
    // The log stays null in the switching test, which compares frame numbers only; the destruction
    // test shares one log between all counters to see their order.
    if (log) log->push_back(gameObject->name);
  }
  std::vector<int64_t> updates, lates;
  std::vector<std::string>* log = nullptr;
};

enum class Action { Enable, Activate, Disable, Deactivate };
// The two late values act alike inside Switcher. They differ in whether the test creates the
// switcher before or after the counter, which decides whose LateUpdate comes first.
enum class Where { Update, EarlierLateUpdate, LaterLateUpdate };

// Acts on a counter from its own Update or LateUpdate in one frame.
class Switcher : public Component {
 public:
  void Update() override {
    if (where == Where::Update) ActIfDue();
  }
  void LateUpdate() override {
    if (where != Where::Update) ActIfDue();
  }
  void ActIfDue() {
    // Equality rather than a lower bound makes the switch happen once, so a later frame cannot
    // repeat it and hide a lost state.
    if (gameObject->GetWorld().FrameCount() != atFrame) return;
    switch (action) {
      case Action::Enable:
      case Action::Disable:
        target->SetEnabled(action == Action::Enable);
        break;
      case Action::Activate:
      case Action::Deactivate:
        target->gameObject->SetActive(action == Action::Activate);
        break;
    }
  }
  Counter* target = nullptr;
  Action action = Action::Enable;
  Where where = Where::Update;
  int64_t atFrame = 4;
};

TEST(HookWalkTest, AComponentSwitchedByAHookRunsFromTheFirstHookTheWalkHasNotPassed) {
  struct Case {
    const char* name;
    Action action;
    Where where;
    std::vector<int64_t> updates, lates;  // of frames 1 to 6, switched in frame 4
  };
  // The lists meet at frame 4. Enabling from an earlier LateUpdate gives updates {1, 5, 6}, as
  // that frame's Update walk is over, but late updates {1, 4, 5, 6}, as the counter's turn is
  // still ahead.
  const std::vector<int64_t> onFromFour{1, 4, 5, 6}, onFromFive{1, 5, 6}, offFromFour{1, 2, 3},
      offFromFive{1, 2, 3, 4};
  const Case cases[] = {
      {"enabled in an update", Action::Enable, Where::Update, onFromFour, onFromFour},
      {"activated in an update", Action::Activate, Where::Update, onFromFour, onFromFour},
      {"enabled by an earlier late update", Action::Enable, Where::EarlierLateUpdate, onFromFive, onFromFour},
      {"activated by a later late update", Action::Activate, Where::LaterLateUpdate, onFromFive, onFromFive},
      {"disabled in an update", Action::Disable, Where::Update, offFromFour, offFromFour},
      {"deactivated by an earlier late update", Action::Deactivate, Where::EarlierLateUpdate, offFromFive,
       offFromFour},
      {"disabled by a later late update", Action::Disable, Where::LaterLateUpdate, offFromFive, offFromFive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(1);
    Switcher* switcher = nullptr;
    // Hooks run in creation order, so a switcher made here has its LateUpdate before the
    // counter's, and one made after the counter has it later.
    if (c.where != Where::LaterLateUpdate)
      switcher = world.CreateObject("switcher")->AddComponent<Switcher>();
    auto* counter = world.CreateObject("counter")->AddComponent<Counter>();
    if (!switcher) switcher = world.CreateObject("switcher")->AddComponent<Switcher>();
    switcher->target = counter;
    switcher->action = c.action;
    switcher->where = c.where;
    // Frame 1 runs with the counter switched on in each case, which is why each expected list
    // begins with 1.
    world.Step();
    // Switched off between frames, for the cases that switch it on.
    if (c.action == Action::Enable) counter->SetEnabled(false);
    if (c.action == Action::Activate) counter->gameObject->SetActive(false);
    // Runs frames 2 to 6, with the switch falling in the middle: two frames before it and two
    // after it show both states holding.
    world.RunFrames(5);
    EXPECT_EQ(counter->updates, c.updates);
    EXPECT_EQ(counter->lates, c.lates);
  }
}

TEST(HookWalkTest, DestroyedComponentsLeaveTheWalkAndTheOthersKeepTheirOrder) {
  World world(1);
  std::vector<std::string> log;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(world.CreateObject("c" + std::to_string(i)));
    objects.back()->AddComponent<Counter>()->log = &log;
  }
  world.Step();
  world.Destroy(objects[0]);
  world.Destroy(objects[3]);
  world.Step();  // the destroyed ones still run in the frame of their Destroy call
  // Six counters log once in each of two frames, 6 * 2 = 12, so the two destroyed objects are
  // still counted in the second.
  EXPECT_EQ(log.size(), 12u);
  log.clear();
  // c4 is only inactive, so it drops out of the log below but still counts as an object: 6 - 2
  // destroyed + 1 added = 5.
  objects[4]->SetActive(false);
  auto* added = world.CreateObject("added")->AddComponent<Counter>();
  added->log = &log;
  world.Step();
  // Closing the gaps of c0 and c3 must not reorder the rest, and the newcomer joins at the end.
  EXPECT_EQ(log, (std::vector<std::string>{"c1", "c2", "c5", "added"}));
  EXPECT_EQ(world.ObjectCount(), 5u);
}

}  // namespace
