// The frame a step presents: drawn from what the late frame's layout noted, or laid out anew when the end of
// the frame destroyed objects or loaded a scene.
#include "UiTestKit.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

// Moves an element a little in every update, as a tween would.
class Drifter : public Component {
 public:
  void Update() override { target->anchoredPosition.x += 3; }
  RectTransform* target = nullptr;
};

// When destroyed, moves another element and changes its colour.
class MoveOnDestroy : public Component {
 public:
  void OnDestroy() override {
    Image* image = target.Get();
    if (!image) return;  // gone first, when the world is taken down
    image->rectTransform()->anchoredPosition.y -= 50;
    image->color = Color::Black();
  }
  Handle<Image> target;
};

// In one frame's late update: destroys an object, or loads a scene.
class EndOfFrameChange : public Component {
 public:
  void LateUpdate() override {
    if (gameObject->GetWorld().FrameCount() != atFrame) return;
    if (destroy) gameObject->GetWorld().Destroy(destroy);
    if (!scene.empty()) gameObject->GetWorld().LoadScene(scene);
  }
  int64_t atFrame = -1;
  GameObject* destroy = nullptr;
  std::string scene;
};

struct EndOfFrameCase {
  const char* name;
  bool destroyStill;
  bool destroyMover;  // an object whose OnDestroy moves and recolours the still panel
  bool loadScene;
  size_t commandsAfter;
};

class UiFrameTest : public UiTest, public ::testing::WithParamInterface<EndOfFrameCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    world.SetBackend(&backend);
    world.RegisterScene("Other", [](World& w) {
      auto* c = w.CreateObject("OtherCanvas")->AddComponent<Canvas>();
      auto* o = w.CreateObject("OtherPanel", c->gameObject);
      o->AddComponent<RectTransform>()->sizeDelta = {40, 40};
      o->AddComponent<Image>()->color = {0, 0, 1, 1};
    });
    GameObject* mask = Element("Mask", root, {20, 20, 300, 300});
    mask->AddComponent<RectMask2D>();
    moving = Panel("Moving", mask, {0, 0, 100, 100}, {1, 0, 0, 1});
    still = Panel("Still", root, {300, 400, 100, 100}, {0, 1, 0, 1});
    world.CreateObject("Drift")->AddComponent<Drifter>()->target = moving->rectTransform();
    change = world.CreateObject("Change")->AddComponent<EndOfFrameChange>();
    mover = world.CreateObject("Mover")->AddComponent<MoveOnDestroy>();
    mover->target = still->Ref<Image>();
  }
  void TearDown() override { world.SetBackend(nullptr); }

  HeadlessBackend backend{540, 960};
  Image* moving = nullptr;
  Image* still = nullptr;
  EndOfFrameChange* change = nullptr;
  MoveOnDestroy* mover = nullptr;
};

TEST_P(UiFrameTest, EachPresentedFrameIsWhatAFreshDrawOfTheStateGives) {
  const EndOfFrameCase& c = GetParam();
  change->atFrame = 3;
  if (c.destroyStill) change->destroy = still->gameObject;
  if (c.destroyMover) change->destroy = mover->gameObject;
  if (c.loadScene) change->scene = "Other";
  for (int frame = 1; frame <= 4; ++frame) {
    world.Step();
    DrawList fresh = world.BuildDrawList();
    EXPECT_EQ(backend.LastDrawList(), fresh) << "frame " << frame;
    if (frame == 2) {
      EXPECT_EQ(fresh.Commands().size(), 2u);
    }
  }
  EXPECT_EQ(backend.LastDrawList().Commands().size(), c.commandsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EndOfFrame, UiFrameTest,
    ::testing::Values(EndOfFrameCase{"NothingChanges", false, false, false, 2},
                      EndOfFrameCase{"ADrawnPanelIsDestroyed", true, false, false, 1},
                      EndOfFrameCase{"ADestroyedObjectMovesAPanelThatStays", false, true, false, 2},
                      EndOfFrameCase{"ASceneIsLoaded", false, false, true, 1}),
    [](const ::testing::TestParamInfo<EndOfFrameCase>& info) { return std::string(info.param.name); });

}  // namespace
