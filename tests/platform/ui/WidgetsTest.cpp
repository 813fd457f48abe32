// Toggles and groups, sliders, and the vertical scroll view with clamping and gliding.
#include <cmath>
#include <vector>

#include "UiTestKit.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

// ---- Toggles ----

class ToggleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Three toggles, 80 wide at steps of 100: they cover x 0 to 80, 100 to 180 and 200 to 280,
    // which is where the taps below get their coordinates.
    GameObject* row = Element("Avatars", root, {0, 0, 540, 100});
    group = row->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      Image* background = Panel("Avatar" + std::to_string(i), row, {i * 100.0f, 0, 80, 80});
      auto* toggle = background->gameObject->AddComponent<Toggle>();
      toggle->graphic = Panel("Check", background->gameObject, {20, 20, 40, 40})->Ref<Image>();
      toggle->SetGroup(group);
      // Logs each notification as a sign and an index, so "-0" means that toggle 0 went off. The
      // index is captured by value because the loop variable is gone by the time it is used.
      toggle->onValueChanged.AddListener(
          [this, i](bool on) { changes.push_back((on ? "+" : "-") + std::to_string(i)); });
      toggles.push_back(toggle);
    }
  }
  std::vector<bool> States() const {
    std::vector<bool> out;
    for (auto* t : toggles) out.push_back(t->IsOn());
    return out;
  }
  // Reads the colour the check mark is drawn with, which is 1 in alpha while the toggle is on and
  // 0 while it is off.
  float CheckAlpha(int i) const { return toggles[i]->graphic->RendererColor().a; }

  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
};

using B = std::vector<bool>;
using S = std::vector<std::string>;

TEST_F(ToggleTest, AGroupKeepsExactlyOneToggleOn) {
  world.Step();  // the group starts: none was on, so the first is switched on
  EXPECT_EQ(States(), (B{true, false, false}));
  // Drops whatever the start-up switch reported, so the list holds just the taps that follow.
  changes.clear();

  Tap(250, 40);  // the third
  EXPECT_EQ(States(), (B{false, false, true}));
  // The old toggle reports going off before the new one reports going on.
  EXPECT_EQ(changes, (S{"-0", "+2"}));
  EXPECT_FLOAT_EQ(CheckAlpha(0), 0);
  EXPECT_FLOAT_EQ(CheckAlpha(2), 1);

  changes.clear();
  Tap(250, 40);  // pressing the one that is on leaves it on
  // Code cannot switch the last one off either: the group holds for SetIsOn as well as for taps.
  toggles[2]->SetIsOn(false);
  EXPECT_EQ(States(), (B{false, false, true}));
  EXPECT_TRUE(changes.empty()) << "no change, no notification";

  // Setting each toggle in turn, as a screen restoring a saved choice does.
  for (int i = 0; i < 3; ++i) toggles[i]->SetIsOn(i == 1);
  // Toggle 2 was on. Setting 0 off changes nothing, setting 1 on pushes 2 off, and setting 2 off
  // then finds it off already, so the order of the calls does not matter.
  EXPECT_EQ(States(), (B{false, true, false}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
}

TEST_F(ToggleTest, AGroupThatAllowsSwitchOffCanBeAllOff) {
  // Set before the first frame, because that is when the group would switch its first toggle on.
  group->allowSwitchOff = true;
  world.Step();
  EXPECT_EQ(States(), (B{false, false, false}));
  Tap(150, 40);
  Tap(150, 40);
  EXPECT_EQ(States(), (B{false, false, false}));
  EXPECT_EQ(changes, (S{"+1", "-1"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, AToggleWithoutAGroupFlipsAndANonInteractableOneDoesNot) {
  toggles[0]->SetGroup(nullptr);
  world.Step();
  // The group still has the other two toggles and switches one of them on when it starts, which is
  // not part of this check.
  changes.clear();
  Tap(40, 40);
  Tap(40, 40);
  Tap(40, 40);
  EXPECT_EQ(changes, (S{"+0", "-0", "+0"}));
  toggles[0]->interactable = false;
  Tap(40, 40);
  // Three flips from off end at on, and the tap on the disabled toggle leaves it there.
  EXPECT_TRUE(toggles[0]->IsOn());
  toggles[0]->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_EQ(changes.size(), 3u);
}

// ---- Slider ----

class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The track covers screen x 20 to 520 and y 100 to 140.
    GameObject* o = Element("Volume", root, {20, 100, 500, 40});
    o->AddComponent<Image>();  // the background, which takes the presses
    slider = o->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    GameObject* fillArea = world.CreateObject("FillArea", o);
    fillArea->AddComponent<RectTransform>()->Stretch();
    fill = Panel("Fill", fillArea, {0, 0, 0, 0});
    fill->rectTransform()->Stretch();
    GameObject* handleArea = world.CreateObject("HandleArea", o);
    handleArea->AddComponent<RectTransform>()->Stretch();
    handle = Panel("Handle", handleArea, {0, 0, 20, 0});
    // Panel puts the pivot at the top-left, which would set the handle's left edge on the value.
    // The centre pivot puts its middle there.
    handle->rectTransform()->pivot = {0.5f, 0.5f};
    // The 0 is extra height over the handle area, not the final height: the slider stretches the
    // handle, which the drag test finds 40 high.
    handle->rectTransform()->sizeDelta = {20, 0};
    slider->fillRect = fill->rectTransform()->Ref<RectTransform>();
    slider->handleRect = handle->rectTransform()->Ref<RectTransform>();
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
  }
  // Screen x of a fraction of the track, for example 0.5 gives 270. Fractions outside 0 to 1 give
  // points beyond its ends.
  static float X(float fraction) { return 20 + 500 * fraction; }

  Slider* slider = nullptr;
  Image* fill = nullptr;
  Image* handle = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, PressingAndDraggingSetTheValueInWholeNumbers) {
  EXPECT_TRUE(Down(X(0.33f), 120));
  EXPECT_FLOAT_EQ(slider->Value(), 3);
  // No drag threshold: the value follows the pointer at once.
  Move(X(0.36f), 120);
  Move(X(0.5f), 120);
  Move(X(0.77f), 125);
  EXPECT_FLOAT_EQ(slider->Value(), 8);
  // Value 8 of 10 is 0.8 of the 500 wide track, so the fill is 400 wide. The handle's centre is at
  // 20 + 400 = 420 and its left edge at 410.
  ExpectRectNear(fill->rectTransform()->GetScreenRect(), {20, 100, 400, 40}, "fill up to the value");
  ExpectRectNear(handle->rectTransform()->GetScreenRect(), {410, 100, 20, 40}, "handle centred on the value");
  Move(X(1.4f), 300);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  Up(X(-0.5f), 300);  // a release elsewhere still ends the drag there
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  // The fractions 0.33, 0.36, 0.5 and 0.77 of 10 round to 3, 4, 5 and 8. The points past the ends
  // clamp to 10 and 0.
  EXPECT_EQ(values, (std::vector<float>{3, 4, 5, 8, 10, 0}));
}

TEST_F(SliderTest, SetValueClampsAndAFilledImageShowsTheFraction) {
  slider->SetValue(12.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  slider->SetValue(slider->maxValue - slider->Value());  // a two-position switch flipped
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  slider->SetValueWithoutNotify(2.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 2);
  // The rounded 2 is missing, as it was set without notifying.
  EXPECT_EQ(values, (std::vector<float>{10, 0}));

  // From here the slider shows its value through the image's fill amount, and the rectangle stays
  // as wide as the track.
  fill->type = Image::Type::Filled;
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
  ExpectRectNear(fill->rectTransform()->GetScreenRect(), {20, 100, 500, 40},
                 "a filled image keeps its rectangle");

  // With whole numbers on, 2.5 would be rounded.
  slider->wholeNumbers = false;
  slider->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
}

TEST_F(SliderTest, ANonInteractableSliderKeepsItsValue) {
  slider->interactable = false;
  // The disabled slider still takes the press, so nothing behind it receives it.
  EXPECT_TRUE(Down(X(0.5f), 120));
  Move(X(0.9f), 120);
  Up(X(0.9f), 120);
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  EXPECT_TRUE(values.empty());
}

// ---- Scroll view ----

class ScrollTest : public UiTest {
 protected:
  // A viewport 400 high (screen y 100 to 500) and content of the given height hanging from its top.
  void Build(float contentHeight) {
    GameObject* view = Element("Map", root, {0, 100, 540, 400});
    // Invisible, but it catches presses wherever the content has no target of its own.
    view->AddComponent<Image>()->color = {0, 0, 0, 0};
    scroll = view->AddComponent<ScrollRect>();
    GameObject* c = world.CreateObject("Content", view);
    content = c->AddComponent<RectTransform>();
    // Anchored across the viewport's top edge with the pivot on its own top, so the anchored y is
    // 0 at the start and grows by the distance scrolled up.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, contentHeight};
    scroll->content = content->Ref<RectTransform>();
    // Runs one frame so the view is started and laid out before the first pointer event.
    world.Step();
  }
  float Y() const { return content->anchoredPosition.y; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinTheViewport) {
  Build(1000);  // 600 hidden below
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  Down(270, 400);
  Move(270, 390);  // the drag starts here, after the threshold
  EXPECT_EQ(ui->DraggedObject(), scroll->gameObject);
  Move(270, 190);
  // Measured from 390, where the drag began, not from the press at 400: 390 - 190 = 200. The 10
  // pixels used up by the threshold do not move the content.
  EXPECT_FLOAT_EQ(Y(), 200);
  // 1 is the top and 0 the bottom, so 200 of 600 scrolled leaves 400 / 600.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 400.0f / 600, 1e-5f);
  Move(270, -2000);
  EXPECT_FLOAT_EQ(Y(), 600) << "stops with the content's bottom at the viewport's bottom";
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
  Move(270, 2000);
  EXPECT_FLOAT_EQ(Y(), 0) << "stops with the content's top at the viewport's top";
  Up(270, 2000);
  EXPECT_EQ(ui->DraggedObject(), nullptr);

  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(Y(), 300);
}

TEST_F(ScrollTest, ShortContentAndSwitchedOffScrollingDoNotMove) {
  Build(300);
  DragPath(270, 400, 270, 150, 10);
  EXPECT_FLOAT_EQ(Y(), 0);

  // Now the content is long enough to scroll, so the switch alone must hold it still. Turning the
  // switch on again shows that the same drag does move it.
  content->sizeDelta.y = 1000;
  scroll->vertical = false;
  DragPath(270, 400, 270, 150, 10);
  EXPECT_FLOAT_EQ(Y(), 0);
  scroll->vertical = true;
  DragPath(270, 400, 270, 150, 10);
  EXPECT_GT(Y(), 0);
}

TEST_F(ScrollTest, AReleasedFlingGlidesSlowerEveryFrameAndStops) {
  Build(3000);
  Down(270, 450);
  for (int i = 1; i <= 6; ++i) {
    Move(270, 450 - 30.0f * i);
    // A frame after each move gives the view the elapsed time it needs to turn the movement into a
    // speed.
    world.Step();
  }
  Up(270, 270);
  float released = Y();
  ASSERT_GT(scroll->Velocity(), 0);

  std::vector<float> positions{released};
  // Takes at least two frames even if the speed is zero at once, and at most 600, which is ten
  // seconds at 60 frames a second.
  for (int i = 0; i < 600 && (positions.size() < 3 || scroll->Velocity() != 0); ++i) {
    world.Step();
    positions.push_back(Y());
  }
  ASSERT_GT(positions.size(), 10u);
  EXPECT_EQ(scroll->Velocity(), 0) << "stopped within ten seconds";
  // Each frame keeps decelerationRate^(1/60) of the previous frame's speed.
  float keep = std::pow(scroll->decelerationRate, 1.0f / 60);
  // Skips the step from positions[0] to positions[1], the first frame after the release, and
  // compares two pure gliding steps.
  float step1 = positions[2] - positions[1], step2 = positions[3] - positions[2];
  EXPECT_GT(step1, 0);
  EXPECT_NEAR(step2 / step1, keep, 1e-3f);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]);
  float after = Y();
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(Y(), after);
}

TEST_F(ScrollTest, AFlingStopsAtTheEndOfTheContent) {
  Build(1000);
  Down(270, 450);
  for (int i = 1; i <= 6; ++i) {
    // The first move starts the drag and the other five scroll 60 each, so the finger leaves the
    // content at 300 and the glide has to cover the remaining 300.
    Move(270, 450 - 60.0f * i);
    world.Step();
  }
  Up(270, 90);
  int frames = 0;
  while (Y() < 600 && frames < 300) {
    world.Step();
    ++frames;
  }
  EXPECT_FLOAT_EQ(Y(), 600);
  EXPECT_LT(frames, 60) << "fast enough to reach the end";
  EXPECT_EQ(scroll->Velocity(), 0) << "the speed is spent at the edge";
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(Y(), 600);

  scroll->inertia = false;
  // Back to the top, since the fling left the content at its end.
  scroll->SetVerticalNormalizedPosition(1);
  Down(270, 450);
  for (int i = 1; i <= 6; ++i) {
    Move(270, 450 - 30.0f * i);
    world.Step();
  }
  Up(270, 270);
  float released = Y();
  // Five moves of 30: the first of the six goes into starting the drag.
  EXPECT_FLOAT_EQ(released, 150);
  world.RunFrames(10);
  EXPECT_FLOAT_EQ(Y(), released) << "without inertia the content stops with the finger";
}

TEST_F(ScrollTest, ADragStartedOnAButtonInTheContentScrollsInsteadOfClicking) {
  Build(1000);
  int clicks = 0;
  // 200 below the content's top is screen y 300 to 400, so the tap at 150, 350 is on the button.
  NewButton("Level1", content->gameObject, {100, 200, 200, 100}, &clicks);
  Tap(150, 350);
  EXPECT_EQ(clicks, 1);

  // The content follows by 90, which puts the button at y 210 to 310, so the release at 250 is
  // still over it. It is the drag, not the release point, that cancels the click.
  DragPath(150, 350, 150, 250, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(Y(), 0);
}

}  // namespace
