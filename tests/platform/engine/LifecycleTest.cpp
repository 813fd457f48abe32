// Order of the component hooks for objects made at start, during a frame, inactive, activated later and
// destroyed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/World.h"

using namespace Brixel::Engine;

namespace {

// Hooks have no access to the fixture, so they write through this pointer. It is set only between
// SetUp and TearDown; a recorder used in a plain TEST would dereference null.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : _id(std::move(id)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void OnDisable() override { Add("OnDisable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Add(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Add("Quit"); }

 private:
  // Each entry reads "id.hook", so one list shows the order across several components as well as
  // within one.
  void Add(const char* hook) { gEvents->push_back(_id + "." + hook); }
  std::string _id;
};

// Spawns a Recorder on a new object during its first update.
class Spawner : public Component {
 public:
  void Update() override {
    // Without the flag each frame would add another child and the second frame's expected events
    // would no longer match.
    if (_done) return;
    _done = true;
    gEvents->push_back("spawn");
    gameObject->GetWorld().CreateObject("child")->AddComponent<Recorder>("late");
  }

 private:
  bool _done = false;
};

// Spawns a Recorder on a new object in its Start.
class StartSpawner : public Component {
 public:
  void Start() override {
    gEvents->push_back("spawn");
    gameObject->GetWorld().CreateObject("child")->AddComponent<Recorder>("fromStart");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents = &events; }
  void TearDown() override { gEvents = nullptr; }
  // Hands over the events and empties the list, so each expectation covers only what happened
  // since the previous call. A bare call discards setup noise.
  std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
  }
  // The test's World is a local of the test body and is gone before TearDown, so hooks run by its
  // destruction still find this list.
  std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, ObjectCreatedAtStartWakesAtOnceAndStartsOnFirstFrame) {
  World world;
  world.CreateObject("a")->AddComponent<Recorder>("a");
  // Both hooks have run by the time AddComponent returns, before any frame; only Start and Update
  // wait for Step.
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update"}));
  world.Step();
  EXPECT_EQ(Take(), (V{"a.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsNextFrame) {
  World world;
  world.CreateObject("spawner")->AddComponent<Spawner>();
  world.Step();
  // Awake and OnEnable run inside the spawner's Update, but the child gets neither Start nor
  // Update in that frame.
  EXPECT_EQ(Take(), (V{"spawn", "late.Awake", "late.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (V{"late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInAStartStartsNextFrameAndTheQueueCarriesOn) {
  World world;
  world.CreateObject("spawner")->AddComponent<StartSpawner>();
  world.CreateObject("b")->AddComponent<Recorder>("b");
  Take();
  world.Step();
  // The start made during the starts waits for the next frame, behind nothing that already started.
  EXPECT_EQ(Take(), (V{"spawn", "fromStart.Awake", "fromStart.OnEnable", "b.Start", "b.Update"}));
  world.Step();
  // All starts come before the updates, and updates follow creation order: b was made before the
  // child, so it updates first.
  EXPECT_EQ(Take(), (V{"fromStart.Start", "b.Update", "fromStart.Update"}));
  // Objects made between frames, after the queue has been worked through, start on the next one.
  world.CreateObject("c")->AddComponent<Recorder>("c");
  Take();
  world.Step();
  // Only c starts here. A queue that was not cleared properly would start b or fromStart a second
  // time.
  EXPECT_EQ(Take(), (V{"c.Start", "b.Update", "fromStart.Update", "c.Update"}));
  world.Step();
  EXPECT_EQ(Take(), (V{"b.Update", "fromStart.Update", "c.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  World world;
  GameObject* o = world.CreateObject("a");
  // The object must be inactive before the component is added, otherwise AddComponent would wake
  // it at once.
  o->SetActive(false);
  o->AddComponent<Recorder>("a");
  world.RunFrames(2);
  EXPECT_TRUE(Take().empty());
  o->SetActive(true);
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update"}));
  o->SetActive(false);
  world.Step();
  o->SetActive(true);
  world.Step();
  // Awake and Start happen once in a component's life, so the second activation brings only
  // OnEnable. The step taken while inactive leaves no Update.
  EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
  World world;
  GameObject* parent = world.CreateObject("p");
  GameObject* child = world.CreateObject("c", parent);
  child->AddComponent<Recorder>("c");
  Take();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag is untouched by the parent, so it would come back with the parent without
  // anyone activating it.
  EXPECT_TRUE(child->ActiveSelf());
  world.Step();
  EXPECT_EQ(Take(), (V{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtEndOfFrame) {
  World world;
  GameObject* parent = world.CreateObject("p");
  parent->AddComponent<Recorder>("p");
  world.CreateObject("c", parent)->AddComponent<Recorder>("c");
  ObjectRef ref = parent->Ref();
  world.Step();
  Take();
  world.Destroy(parent);
  EXPECT_TRUE(ref.Alive()) << "still there until the frame ends";
  world.Step();
  // The whole tree is handled hook by hook: every OnDisable comes before the first OnDestroy, and
  // parent before child in both. Both objects also get a last Update in the frame that removes
  // them.
  EXPECT_EQ(Take(), (V{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(ref.Alive());
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsObject) {
  World world;
  auto* r = world.CreateObject("a")->AddComponent<Recorder>("a");
  world.Step();
  Take();
  r->SetEnabled(false);
  world.Step();
  r->SetEnabled(true);
  world.Step();
  // A single Update appears for two steps, since the first ran while the component was disabled,
  // and enabling again does not repeat Start.
  EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentAddedDisabledStartsWhenFirstEnabled) {
  World world;
  GameObject* o = world.CreateObject("a");
  // The build scope holds the hooks back until EndBuild, so the component is already disabled when
  // they run. Without it, AddComponent would call OnEnable before SetEnabled(false).
  world.BeginBuild();
  auto* r = o->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  world.EndBuild();
  world.RunFrames(2);
  // Awake depends on the object being active, not on the component being enabled; OnEnable and
  // Start wait for the enabling.
  EXPECT_EQ(Take(), (V{"a.Awake"}));
  r->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DeactivatedBeforeItsFirstFrameStartsAfterReactivation) {
  World world;
  GameObject* o = world.CreateObject("a");
  o->AddComponent<Recorder>("a");
  o->SetActive(false);
  // The pending Start must neither run nor get lost during these frames: it shows up once, after
  // the second OnEnable.
  world.RunFrames(3);
  o->SetActive(true);
  world.Step();
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update"}));
}

// Deactivates its object from its enable hook when asked to, as a hook may.
class Switcher : public Component {
 public:
  // Set by the test just before the activation under test, so the earlier setup activation of the
  // started case goes through undisturbed.
  bool switchOff = false;
  void OnEnable() override {
    gEvents->push_back("s.OnEnable");
    if (switchOff) gameObject->SetActive(false);
  }
  void OnDisable() override { gEvents->push_back("s.OnDisable"); }
};

// Components with only one of the two hooks, like most components of pooled objects.
class EnableOnly : public Component {
 public:
  void OnEnable() override { gEvents->push_back("e.OnEnable"); }
};
class DisableOnly : public Component {
 public:
  void OnDisable() override { gEvents->push_back("d.OnDisable"); }
};

// Mixes components that have one hook, both or the other, so a shortcut that skips components
// without a hook must still keep component order.
TEST_F(LifecycleTest, StartedComponentsGetOnlyTheirEnableHooksWhenReactivated) {
  World world;
  GameObject* o = world.CreateObject("a");
  o->AddComponent<EnableOnly>();
  o->AddComponent<Recorder>("a");
  o->AddComponent<DisableOnly>();
  world.Step();
  Take();
  for (int round = 0; round < 2; ++round) {
    o->SetActive(false);
    o->SetActive(true);
    // Disabling goes through all components first, then enabling, each in the order of adding. Two
    // rounds show that the first leaves the state as it found it.
    EXPECT_EQ(Take(), (V{"a.OnDisable", "d.OnDisable", "e.OnEnable", "a.OnEnable"})) << round;
  }
  // A component disabled while its object was inactive stays quiet when the object comes back.
  o->GetComponent<Recorder>()->SetEnabled(false);
  o->SetActive(false);
  o->SetActive(true);
  world.Step();
  // The recorder's one OnDisable comes from SetEnabled; deactivating the object does not disable
  // it again, and reactivation gives it neither OnEnable nor Update.
  EXPECT_EQ(Take(), (V{"a.OnDisable", "d.OnDisable", "e.OnEnable"}));
}

TEST_F(LifecycleTest, HookThatDeactivatesItsObjectKeepsTheLaterComponentsDisabled) {
  // Before and after the first frame: the components' first wake and the reactivation of started ones.
  for (const bool started : {false, true}) {
    World world;
    GameObject* o = world.CreateObject("a");
    // Inactive before the components are added, so nothing wakes yet and the activation below is
    // the first one when started is false.
    o->SetActive(false);
    auto* switcher = o->AddComponent<Switcher>();
    o->AddComponent<Recorder>("a");
    // Takes both components through Awake, OnEnable and Start, then switches the object off so
    // that the next activation only has enable hooks to run.
    if (started) {
      o->SetActive(true);
      world.Step();
      o->SetActive(false);
    }
    Take();
    switcher->switchOff = true;
    o->SetActive(true);
    EXPECT_FALSE(o->ActiveSelf()) << started;
    // The later component still wakes the first time, but is not enabled on an inactive object.
    EXPECT_EQ(Take(),
              started ? (V{"s.OnEnable", "s.OnDisable"}) : (V{"s.OnEnable", "s.OnDisable", "a.Awake"}))
        << started;
    switcher->switchOff = false;
    o->SetActive(true);
    world.Step();
    // The recorder was left in a state it can recover from: it is now enabled as usual, and gets
    // the Start it still lacks if it had none before.
    EXPECT_EQ(Take(), started ? (V{"s.OnEnable", "a.OnEnable", "a.Update"})
                              : (V{"s.OnEnable", "a.OnEnable", "a.Start", "a.Update"}))
        << started;
  }
}

TEST_F(LifecycleTest, BuildScopeWakesComponentsAfterTheWholeTreeExists) {
  World world;
  world.RegisterTemplate("T", [](World& w) {
    GameObject* root = w.CreateObject("root");
    root->AddComponent<Recorder>("first");
    gEvents->push_back("between");
    root->AddComponent<Recorder>("second");
    return root;
  });
  world.Instantiate("T");
  // "between" comes first although "first" was added before it: Instantiate delays the hooks until
  // the template function has returned, then runs Awake and OnEnable component by component.
  EXPECT_EQ(Take(), (V{"between", "first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponentsOnly) {
  World world;
  world.CreateObject("a")->AddComponent<Recorder>("a");
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Recorder>("b");
  b->SetActive(false);
  Take();
  world.SendFocus(false);
  world.SendQuit();
  EXPECT_EQ(Take(), (V{"a.Blur", "a.Quit"}));
}

TEST_F(LifecycleTest, SceneLoadReplacesAllButPersistentObjects) {
  World world;
  world.RegisterScene("One", [](World& w) { w.CreateObject("one")->AddComponent<Recorder>("one"); });
  world.RegisterScene("Two", [](World& w) { w.CreateObject("two")->AddComponent<Recorder>("two"); });
  GameObject* app = world.CreateObject("__app");
  // Marks the object to survive scene changes; Find still returns it below after "Two" has
  // replaced "One".
  world.DontDestroyOnLoad(app);
  EXPECT_TRUE(world.LoadScene("One"));
  world.Step();
  EXPECT_EQ(world.ActiveScene(), "One");
  EXPECT_NE(world.Find("one"), nullptr);
  Take();
  EXPECT_TRUE(world.LoadScene("Two"));
  world.Step();
  // The load waits for the end of the frame: the old scene still gets its Start and Update, is
  // then torn down, and only afterwards the new scene is built. Its Start falls into the next
  // frame.
  EXPECT_EQ(Take(),
            (V{"one.Start", "one.Update", "one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
  EXPECT_EQ(world.Find("one"), nullptr);
  EXPECT_NE(world.Find("__app"), nullptr);
  // A name that was never registered is refused through the return value.
  EXPECT_FALSE(world.LoadScene("Nowhere"));
}

TEST_F(LifecycleTest, HandlesOfComponentsDetectTheirEnd) {
  World world;
  GameObject* o = world.CreateObject("a");
  Handle<Recorder> h = o->AddComponent<Recorder>("a")->Ref<Recorder>();
  EXPECT_TRUE(h.Alive());
  world.Destroy(o);
  world.Step();
  EXPECT_FALSE(h.Alive());
  // A handle to a destroyed component yields null instead of a dangling pointer, so holders can
  // test it after any frame.
  EXPECT_EQ(h.Get(), nullptr);
}

TEST(TransformTest, WorldPositionFollowsParentScaleAndRotation) {
  World world;
  GameObject* parent = world.CreateObject("p");
  parent->transform.localPosition = {10, 0, 0};
  parent->transform.localScale = {2, 2, 1};
  parent->transform.localRotation = 90;
  GameObject* child = world.CreateObject("c", parent);
  child->transform.localPosition = {1, 0, 0};
  // Scale, then turn, then move: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2) and
  // shifts by 10 to (10, 2).
  Vec3 p = child->transform.Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  // The reverse way: (10, 4) less the parent's (10, 0) is (0, 4), turned back it is (4, 0), and
  // halved (2, 0).
  child->transform.SetPosition({10, 4, 0});
  EXPECT_NEAR(child->transform.localPosition.x, 2, 1e-4);
  EXPECT_NEAR(child->transform.localPosition.y, 0, 1e-4);
  // With true the world position is kept, so without a parent the local position becomes the world
  // one, (10, 4).
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform.localPosition.y, 4, 1e-4);
}

// Three levels with uneven scales, a mirror and turns: the pose walks up once and agrees to the bit with
// the single queries, and its values are those of the levels composed.
TEST(TransformTest, AWorldPoseAgreesWithTheSingleQueries) {
  World world;
  GameObject* root = world.CreateObject("root");
  root->transform.localPosition = {3, -1, 0.5f};
  root->transform.localScale = {2, 0.5f, 1};
  root->transform.localRotation = 30;
  GameObject* middle = world.CreateObject("middle", root);
  middle->transform.localPosition = {-0.25f, 4, 0};
  middle->transform.localScale = {-1, 3, 2};
  middle->transform.localRotation = -75;
  GameObject* leaf = world.CreateObject("leaf", middle);
  leaf->transform.localPosition = {1.5f, 0.75f, -2};
  leaf->transform.localScale = {0.5f, 0.5f, 1};
  leaf->transform.localRotation = 10;
  for (const GameObject* o : {root, middle, leaf}) {
    SCOPED_TRACE(o->name);
    const Transform::Pose pose = o->transform.WorldPose();
    // Exact comparison is intended here: the pose and the single queries must give the same bits,
    // so a change in the order of arithmetic in one has to be made in the other.
    EXPECT_EQ(pose.position, o->transform.Position());
    EXPECT_EQ(pose.scale, o->transform.LossyScale());
    EXPECT_EQ(pose.rotation, o->transform.Rotation());
  }
  const Transform::Pose pose = leaf->transform.WorldPose();
  // Rotations add up to -35 degrees and scales multiply per axis, to -1 in x and 0.75 in y; the
  // mirror in x does not flip the sign of the angle.
  EXPECT_NEAR(pose.rotation, 30 - 75 + 10, 1e-5);
  EXPECT_NEAR(pose.scale.x, 2 * -1 * 0.5f, 1e-6);
  EXPECT_NEAR(pose.scale.y, 0.5f * 3 * 0.5f, 1e-6);
  // The leaf's origin through both parents by hand: scale, turn, then move, level by level.
  const auto place = [](Vec3 p, Vec3 scale, float degrees, Vec3 offset) {
    // Works in double and apart from the engine's own code, so a mistake in Transform is not
    // repeated in the expected value.
    const double r = degrees * 3.14159265358979323846 / 180, x = p.x * scale.x, y = p.y * scale.y;
    return Vec3{static_cast<float>(x * std::cos(r) - y * std::sin(r) + offset.x),
                static_cast<float>(x * std::sin(r) + y * std::cos(r) + offset.y), p.z * scale.z + offset.z};
  };
  // The innermost parent comes first. In z, where no turn takes part, -2 * 2 + 0 = -4 here, and
  // the root then makes it -4 * 1 + 0.5 = -3.5.
  const Vec3 inRoot = place(leaf->transform.localPosition, {-1, 3, 2}, -75, {-0.25f, 4, 0});
  const Vec3 expected = place(inRoot, {2, 0.5f, 1}, 30, {3, -1, 0.5f});
  EXPECT_NEAR(pose.position.x, expected.x, 1e-4);
  EXPECT_NEAR(pose.position.y, expected.y, 1e-4);
  EXPECT_NEAR(pose.position.z, expected.z, 1e-5);
  // And back: the inverse of the pose's position is the leaf's own place in its parent.
  const Vec3 back = middle->transform.InverseTransformPoint(pose.position);
  // The results are the leaf's localPosition, so undoing the uneven scales and the mirror takes
  // the steps in exactly the reverse order.
  EXPECT_NEAR(back.x, 1.5f, 1e-4);
  EXPECT_NEAR(back.y, 0.75f, 1e-4);
}

}  // namespace
