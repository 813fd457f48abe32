// Rectangular masks: clipped draw commands, nested masks, culling, and no pointer hits outside the mask.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "UiTestKit.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

class RectMaskTest : public UiTest {
 protected:
  // A masked viewport at screen x 100..400, y 200..600, over a backdrop that fills the screen.
  void SetUp() override {
    UiTest::SetUp();
    backdrop = Panel("Backdrop", root, {0, 0, 540, 960}, Id(90));
    viewport = Panel("Viewport", root, {100, 200, 300, 400}, Id(1))->gameObject;
    mask = viewport->AddComponent<RectMask2D>();
  }

  static Color Id(int id) { return {id / 100.0f, 0, 0, 1}; }
  // The command drawn for the graphic of the given id, if it is in the list.
  static std::optional<DrawCommand> Command(const DrawList& list, int id) {
    for (const auto& c : list.Commands())
      if (std::lround(c.color.r * 100) == id) return c;
    return std::nullopt;
  }
  DrawList Draw() { return world.BuildDrawList(); }

  Image* backdrop = nullptr;
  GameObject* viewport = nullptr;
  RectMask2D* mask = nullptr;
};

constexpr ScreenRect kViewport{100, 200, 300, 400};

TEST_F(RectMaskTest, EverythingBelowIsClippedAndWhatCannotShowIsDropped) {
  struct Case {
    const char* name;
    ScreenRect rect;  // in the viewport, from its top-left
    float rotation;
    bool text;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"inside", {10, 10, 50, 50}, 0, false, true},
      {"across the bottom edge", {10, 380, 50, 50}, 0, false, true},
      {"wholly below", {10, 420, 50, 50}, 0, false, false},
      {"wholly to the left", {-80, 10, 50, 50}, 0, false, false},
      {"touching the right edge from outside", {300, 10, 50, 50}, 0, false, false},
      {"beside the left edge, straight", {-40, 10, 35, 35}, 0, false, false},
      // Turned by 45 degrees, the same square's corner reaches 2 pixels into the viewport.
      {"beside the left edge, turned into it", {-40, 10, 35, 35}, 45, false, true},
      {"a text a few pixels below, which may run over", {10, 405, 200, 30}, 0, true, true},
      {"a text far below", {10, 500, 200, 30}, 0, true, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    int id = 10 + static_cast<int>(i);
    // Under an element without a graphic of its own, so the mask has to reach past its children.
    GameObject* holder = Element("Holder", viewport, {0, 0, 300, 400});
    GameObject* o = nullptr;
    if (c.text) {
      o = Element("Label", holder, c.rect);
      auto* text = o->AddComponent<Text>();
      text->text = "Level 12";
      text->color = Id(id);
    } else {
      o = Panel("Tile", holder, c.rect, Id(id))->gameObject;
    }
    o->transform.localRotation = c.rotation;

    DrawList list = Draw();
    auto cmd = Command(list, id);
    ASSERT_EQ(cmd.has_value(), c.drawn);
    if (cmd) {
      EXPECT_TRUE(cmd->clipped);
      ExpectRectNear(cmd->clip, kViewport);
    }
    auto own = Command(list, 1);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->clipped) << "the mask's own graphic is not clipped";
    EXPECT_FALSE(Command(list, 90)->clipped) << "nor what is beside it";
    world.Destroy(holder);
    world.Step();
  }
}

TEST_F(RectMaskTest, TheClipIsInScreenPixelsAndFollowsTheMaskOnAndOff) {
  Panel("Tile", viewport, {-50, -50, 100, 100}, Id(2));
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {270, 480};  // twice the pixels per unit
  auto cmd = Command(Draw(), 2);
  ASSERT_TRUE(cmd);
  EXPECT_TRUE(cmd->clipped);
  ExpectRectNear(cmd->clip, {200, 400, 600, 800});
  ExpectRectNear(cmd->rect, {100, 300, 200, 200}, "the rectangle itself is left as it is");

  mask->SetEnabled(false);
  cmd = Command(Draw(), 2);
  ASSERT_TRUE(cmd);
  EXPECT_FALSE(cmd->clipped);
  mask->SetEnabled(true);
  EXPECT_TRUE(Command(Draw(), 2)->clipped);
}

TEST_F(RectMaskTest, NestedMasksClipToTheirIntersection) {
  // The inner mask spans screen x 300..600, y 500..800: it shares 300..400, 500..600 with the viewport.
  GameObject* inner = Element("Inner", viewport, {200, 300, 300, 300});
  auto* innerMask = inner->AddComponent<RectMask2D>();
  Panel("Deep", inner, {0, 0, 50, 50}, Id(2));
  Panel("Shallow", viewport, {0, 0, 50, 50}, Id(3));

  DrawList list = Draw();
  ASSERT_TRUE(Command(list, 2));
  ExpectRectNear(Command(list, 2)->clip, {300, 500, 100, 100});
  ExpectRectNear(Command(list, 3)->clip, kViewport, "a sibling of the inner mask keeps the outer clip");

  mask->SetEnabled(false);
  ExpectRectNear(Command(Draw(), 2)->clip, {300, 500, 300, 300}, "only the inner mask is left");
  mask->SetEnabled(true);
  innerMask->SetEnabled(false);
  ExpectRectNear(Command(Draw(), 2)->clip, kViewport, "only the outer mask is left");
  innerMask->SetEnabled(true);

  // Moved clear of the viewport, the inner mask leaves no area: nothing below it is drawn, even what
  // sticks out of it back into the viewport.
  Rt(inner)->anchoredPosition = {320, -300};
  Panel("Overhang", inner, {-300, 0, 280, 50}, Id(4));
  list = Draw();
  EXPECT_FALSE(Command(list, 2));
  EXPECT_FALSE(Command(list, 4));
  EXPECT_TRUE(Command(list, 3));
}

TEST_F(RectMaskTest, ThePointerReachesWhatIsBelowAMaskOnlyInsideIt) {
  // The button spans screen y 550..650, so its lower half lies outside the viewport.
  int clicks = 0;
  Button* button = NewButton("Play", viewport, {50, 350, 200, 100}, &clicks);
  GameObject* inner = Element("Inner", viewport, {150, 0, 300, 100});  // screen x 250..550, y 200..300
  inner->AddComponent<RectMask2D>();
  Image* deep = Panel("Deep", inner, {0, 0, 300, 200});  // hangs 100 below the inner mask

  struct Case {
    const char* name;
    Vec2 point;
    GameObject* hit;
  };
  const std::vector<Case> cases = {
      {"the button inside the viewport", {200, 575}, button->gameObject},
      {"the button outside the viewport", {200, 625}, backdrop->gameObject},
      {"the button's last row inside", {200, 599.5f}, button->gameObject},
      {"the viewport's own graphic", {150, 300}, viewport},
      {"inside both masks", {300, 250}, deep->gameObject},
      {"inside the inner mask only", {450, 250}, backdrop->gameObject},
      {"the part of it hanging below the inner mask", {300, 350}, viewport},
  };
  for (const auto& c : cases) EXPECT_EQ(ui->RaycastTop(c.point), c.hit) << c.name;

  Tap(200, 625);
  EXPECT_EQ(clicks, 0) << "a tap on the hidden part does not press the button";
  Tap(200, 575);
  EXPECT_EQ(clicks, 1);

  mask->SetEnabled(false);
  EXPECT_EQ(ui->RaycastTop({200, 625}), button->gameObject) << "without the mask the whole button is hit";
}

// The case the mask is for: a scroll view whose viewport carries it.
TEST_F(RectMaskTest, AButtonScrolledOutOfAMaskedScrollViewIsNeitherShownNorPressed) {
  auto* scroll = viewport->AddComponent<ScrollRect>();
  GameObject* c = world.CreateObject("Content", viewport);
  auto* content = c->AddComponent<RectTransform>();
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 1200};
  scroll->content = content->Ref<RectTransform>();
  int clicks = 0;
  NewButton("Level1", c, {50, 20, 200, 100}, &clicks)->GetComponent<Image>()->color = {1, 0, 0, 1};
  viewport->GetComponent<Image>()->color = {0, 0, 1, 1};
  backdrop->color = {0, 1, 0, 1};
  world.Step();

  Tap(150, 270);  // the button spans screen x 150..350, y 220..320
  ASSERT_EQ(clicks, 1);
  content->anchoredPosition.y = 150;  // scrolled: the button now spans y 70..170, above the viewport
  world.Step();
  Tap(150, 120);
  EXPECT_EQ(clicks, 1) << "the button above the viewport cannot be pressed";
  auto image = HeadlessBackend::Rasterise(Draw());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->At(150, 120).r, 0) << "above the viewport the backdrop shows";
  EXPECT_EQ(image->At(150, 120).g, 255);

  content->anchoredPosition.y = 50;  // the button spans y 170..270: its lower 70 rows are inside
  world.Step();
  image = HeadlessBackend::Rasterise(Draw());
  ASSERT_TRUE(image);
  for (auto [y, red] : {std::pair{190, 0}, {199, 0}, {200, 255}, {269, 255}, {275, 0}})
    EXPECT_EQ(image->At(150, y).r, red) << "row " << y;
}

}  // namespace
