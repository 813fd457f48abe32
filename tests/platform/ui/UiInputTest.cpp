// Pointer routing: clicks, blocking panels, opacity groups, canvas order, the press taken from the board.
#include <vector>

#include "UiTestKit.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

// Feeds pointer events to the UI system and checks which object takes the press and whether the
// button's listener runs. A press goes to the topmost raycast target under the pointer, and from
// there up to an object that handles clicks; the release completes the click only over the same
// button. The fixture's button and counter are shared by the tests, so expected counts add up
// within a test unless it resets them. Most tests call the UI system directly, while the board
// test sends taps through a backend and real frames.
class UiInputTest : public UiTest {
 protected:
  // The base set-up must run first because it creates root. The button then covers x 100 to 300
  // and y 100 to 180 on screen.
  void SetUp() override {
    UiTest::SetUp();
    button = NewButton("Play", root, {100, 100, 200, 80}, &clicks);
  }
  Button* button = nullptr;
  int clicks = 0;
};

struct Gesture {
  const char* name;
  Vec2 down;
  std::vector<Vec2> moves;
  Vec2 up;
  int expectedClicks;
};

TEST_F(UiInputTest, AButtonClicksWhenPressedAndReleasedOverIt) {
  // The last row pins the edge rule: the button spans 100 to 300, and x = 300 itself already
  // counts as outside.
  const Gesture gestures[] = {
      {"tap inside", {150, 140}, {}, {150, 140}, 1},
      {"released elsewhere", {150, 140}, {}, {400, 600}, 0},
      {"pressed elsewhere, released inside", {400, 600}, {}, {150, 140}, 0},
      {"moved out and back before the release", {150, 140}, {{400, 600}, {160, 150}}, {160, 150}, 1},
      {"released just past the right edge", {150, 140}, {}, {300, 140}, 0},
  };
  for (const auto& g : gestures) {
    // The gestures share one button, so the count starts again for each row.
    clicks = 0;
    Down(g.down.x, g.down.y);
    for (Vec2 m : g.moves) Move(m.x, m.y);
    Up(g.up.x, g.up.y);
    EXPECT_EQ(clicks, g.expectedClicks) << g.name;
    // The press must be forgotten after the release even when no click came of it, or it would
    // leak into the next gesture.
    EXPECT_EQ(ui->PressedObject(), nullptr) << g.name;
  }
}

TEST_F(UiInputTest, APressOnATargetIsTakenAndOneBesideItIsNot) {
  EXPECT_TRUE(Down(150, 140));
  EXPECT_TRUE(world.GetInput().PressTakenByUi());
  EXPECT_EQ(ui->PressedObject(), button->gameObject);
  EXPECT_TRUE(Up(150, 140));

  // Starts a new input frame, so the second press is judged without the taken mark that the first
  // one left.
  world.GetInput().BeginFrame();
  EXPECT_FALSE(Down(10, 10));
  EXPECT_FALSE(world.GetInput().PressTakenByUi());
  EXPECT_FALSE(Up(10, 10));
}

TEST_F(UiInputTest, ANonInteractableButtonTakesThePressButDoesNotClick) {
  // The press is still swallowed, so a switched-off button does not let it fall through to what
  // lies behind.
  button->interactable = false;
  EXPECT_TRUE(Down(150, 140));
  Up(150, 140);
  EXPECT_EQ(clicks, 0);

  button->interactable = true;
  auto* group = root->AddComponent<CanvasGroup>();
  // The button's own flag is on again here, so the missing click can come only from the group
  // above it.
  group->interactable = false;
  Tap(150, 140);
  EXPECT_EQ(clicks, 0) << "a group that is not interactable switches its buttons off";

  group->interactable = true;
  Tap(150, 140);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, AFullScreenPanelAboveBlocksTheButtonBelow) {
  // Created after the button under the same parent, so it is the later sibling and lies on top.
  auto* panel = world.CreateObject("Panel", root)->AddComponent<Image>();
  panel->rectTransform()->Stretch();
  panel->color = {0, 0, 0, 0};  // still catches the pointer while it is transparent

  EXPECT_EQ(ui->RaycastTop({150, 140}), panel->gameObject);
  EXPECT_TRUE(Down(150, 140));
  EXPECT_TRUE(world.GetInput().PressTakenByUi());
  Up(150, 140);
  EXPECT_EQ(clicks, 0);

  // Drawn below the button (an earlier sibling), it blocks nothing.
  button->gameObject->SetAsLastSibling();
  Tap(150, 140);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui->RaycastTop({10, 10}), panel->gameObject);
}

TEST_F(UiInputTest, ACanvasGroupThatDoesNotBlockRaycastsLetsThePressThrough) {
  GameObject* overlay = world.CreateObject("Overlay", root);
  overlay->AddComponent<RectTransform>()->Stretch();
  auto* group = overlay->AddComponent<CanvasGroup>();
  auto* panel = world.CreateObject("Panel", overlay)->AddComponent<Image>();
  panel->rectTransform()->Stretch();

  Tap(150, 140);
  EXPECT_EQ(clicks, 0);
  group->blocksRaycasts = false;
  EXPECT_EQ(ui->RaycastTop({150, 140}), button->gameObject);
  Tap(150, 140);
  EXPECT_EQ(clicks, 1);

  // On the button's own branch, the button is hidden from the pointer and nothing is hit.
  overlay->SetActive(false);
  // The overlay is inactive by now, so a null hit shows that the button's own group hides it and
  // that the bare canvas is no target.
  button->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(ui->RaycastTop({150, 140}), nullptr);
  EXPECT_FALSE(Down(150, 140));
}

TEST_F(UiInputTest, CanvasesAreHitBySortingOrderNotCreationOrder) {
  Canvas* early = canvas;
  Canvas* popup = NewCanvas("Popup", -1);
  auto* cover = world.CreateObject("Cover", popup->gameObject)->AddComponent<Image>();
  cover->rectTransform()->Stretch();

  Tap(150, 140);
  EXPECT_EQ(clicks, 1) << "a lower sorting order is below, though created later";
  // One above the first canvas puts the cover on top, so the next tap leaves the count at 1.
  // Disabling the popup lets the third tap through and makes it 2.
  popup->sortingOrder = early->sortingOrder + 1;
  Tap(150, 140);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui->RaycastTop({150, 140}), cover->gameObject);
  popup->SetEnabled(false);
  Tap(150, 140);
  EXPECT_EQ(clicks, 2) << "a disabled canvas neither draws nor blocks";
}

TEST_F(UiInputTest, PartsOfAButtonClickItAndTextsDoNotBlock) {
  auto* icon = Panel("Icon", button->gameObject, {10, 10, 40, 40});
  auto* label = world.CreateObject("Label", button->gameObject)->AddComponent<Text>();
  label->rectTransform()->Stretch();
  label->text = "Play";

  // The icon sits at 10, 10 inside the button, which is screen 110 to 150 on both axes, so 120,
  // 120 hits it and 250, 150 misses it.
  EXPECT_EQ(ui->RaycastTop({120, 120}), icon->gameObject);
  Tap(120, 120);
  EXPECT_EQ(clicks, 1) << "the press goes up to the button";
  EXPECT_EQ(ui->RaycastTop({250, 150}), button->gameObject) << "a text is no raycast target by default";
  Tap(250, 150);
  EXPECT_EQ(clicks, 2);

  button->gameObject->SetActive(false);
  EXPECT_EQ(ui->RaycastTop({150, 140}), nullptr);
}

TEST_F(UiInputTest, ProgrammaticClicksRespectTheButtonState) {
  button->Press();
  EXPECT_EQ(clicks, 1);
  auto* icon = Panel("Icon", button->gameObject, {10, 10, 40, 40});
  // The return value tells whether a click handler was found on the object or above it, not
  // whether the click had an effect. That is why the disabled button below still returns true.
  EXPECT_TRUE(ExecuteClick(icon->gameObject));
  EXPECT_EQ(clicks, 2);

  button->interactable = false;
  button->Press();
  EXPECT_TRUE(ExecuteClick(button->gameObject)) << "the handler receives it and ignores it";
  EXPECT_EQ(clicks, 2);

  // Switched back on so that the inactive object is the only reason left for the refusal.
  button->interactable = true;
  button->gameObject->SetActive(false);
  button->Press();
  EXPECT_FALSE(ExecuteClick(button->gameObject));
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(ExecuteClick(Panel("Plain", root, {0, 0, 10, 10})->gameObject));
  EXPECT_FALSE(ExecuteClick(nullptr));
}

TEST_F(UiInputTest, AListenerMayDestroyTheButtonItClicks) {
  // The fixture's counting listener was added first and has already run when this one tears the
  // button down in the middle of the click.
  button->onClick.AddListener([&] {
    world.Destroy(button->gameObject);
    canvas->SetEnabled(false);
  });
  Tap(150, 140);
  EXPECT_EQ(clicks, 1);
  world.Step();
  // The object is looked up by name after a full frame, and the fixture's button pointer is not
  // used again.
  EXPECT_EQ(world.Find("Play"), nullptr);
  EXPECT_FALSE(Down(150, 140));
}

TEST_F(UiInputTest, APressWithoutAReleaseIsDroppedByTheNextPress) {
  Down(150, 140);
  Down(400, 600);  // the release of the first press was lost
  // This release is over the button, but the second press, on empty space, has replaced the first,
  // so there is nothing to click.
  Up(150, 140);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui->PressedObject(), nullptr);
}

// Reads the pointer as board code does, in its update.
class PressProbe : public Component {
 public:
  void Update() override {
    // Depends on the UI having handled the frame's pointer events before components update;
    // otherwise the taken mark would not be set yet.
    const Input& in = gameObject->GetWorld().GetInput();
    if (in.GetMouseButtonDown()) presses.push_back(in.PressTakenByUi());
  }
  std::vector<bool> presses;
};

TEST_F(UiInputTest, TheBoardSeesWhichPressesTheUiTook) {
  HeadlessBackend backend(540, 960);
  world.SetBackend(&backend);
  auto* probe = world.CreateObject("Board")->AddComponent<PressProbe>();
  // One frame before any input, so the probe is already running when the first tap arrives.
  world.Step();

  backend.PushTap(150, 140);
  // Two frames per tap let its press and release be handled before the next tap is pushed.
  world.RunFrames(2);
  backend.PushTap(400, 600);
  world.RunFrames(2);
  // The first tap is on the button and is taken, the second on empty space is left to the board.
  // Two entries also show that neither press was seen twice.
  EXPECT_EQ(probe->presses, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 1);
  world.SetBackend(nullptr);
}

TEST(UiEventTest, ListenersRunInOrderAndMayRemoveEachOther) {
  UiEvent<int> event;
  std::vector<int> calls;
  // Declared ahead of the first listener, which captures it by reference, because the id is known
  // only after the second one is added.
  UiEvent<int>::ListenerId second = 0;
  event.AddListener([&](int v) {
    calls.push_back(v);
    event.RemoveListener(second);
  });
  second = event.AddListener([&](int v) { calls.push_back(v * 10); });
  event.AddListener([&](int v) { calls.push_back(v * 100); });
  event.Invoke(1);
  // The first listener removes the second while the event is running, so 10 is missing, and the
  // third is still reached and adds 100.
  EXPECT_EQ(calls, (std::vector<int>{1, 100}));
  EXPECT_EQ(event.ListenerCount(), 2u);
  event.RemoveAllListeners();
  event.Invoke(2);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
