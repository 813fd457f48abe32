// Drawing: canvases after the world's sprites in sorting order, hierarchy order, opacity, fills, text sizes,
// tints.
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "UiTestKit.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/resources/Resources.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

// Stands in for the world's sprite layer, which draws at order 0.
class WorldSprites : public System {
 public:
  // Black has a red of 0, so this rectangle reads as id 0 in Ids, a number the panels leave free
  // by starting at 1.
  void OnDraw(DrawList& list) override { list.AddRect({0, 0, 1, 1}, Color::Black()); }
};

class UiDrawTest : public UiTest {
 protected:
  DrawList Draw() { return world.BuildDrawList(); }
  // The draw commands in order, named by their colour's red channel (set to id / 100 by the test).
  static std::vector<int> Ids(const DrawList& list) {
    std::vector<int> ids;
    // The id went through a float division by 100, so multiplying back can land a hair below the
    // whole number. Rounding recovers it where a plain cast would drop to the id before.
    for (const auto& c : list.Commands()) ids.push_back(static_cast<int>(std::lround(c.color.r * 100)));
    return ids;
  }
  static Color Id(int id) { return {id / 100.0f, 0, 0, 1}; }
};

TEST_F(UiDrawTest, CanvasesDrawAfterTheWorldInSortingOrderAndTreesInHierarchyOrder) {
  // The UI system was installed earlier, in SetUp, so the expected list, with 0 in front, cannot
  // come from the order in which systems were added.
  world.AddSystem(std::make_unique<WorldSprites>());
  // Top is created before Bottom but must draw after it, so creation order cannot produce the
  // expected result either.
  Canvas* top = NewCanvas("Top", 10);
  Canvas* bottom = NewCanvas("Bottom", -5);
  Image* a = Panel("A", root, {0, 0, 100, 100}, Id(1));
  Panel("A1", a->gameObject, {0, 0, 10, 10}, Id(2));
  Panel("B", root, {0, 0, 100, 100}, Id(3));
  Panel("T", top->gameObject, {0, 0, 100, 100}, Id(4));
  Panel("L", bottom->gameObject, {0, 0, 100, 100}, Id(5));
  Image* hidden = Panel("Hidden", root, {0, 0, 100, 100}, Id(6));
  Panel("UnderHidden", hidden->gameObject, {0, 0, 10, 10}, Id(7));
  Image* off = Panel("Off", root, {0, 0, 100, 100}, Id(8));
  Panel("UnderOff", off->gameObject, {0, 0, 10, 10}, Id(9));

  hidden->gameObject->SetActive(false);
  off->SetEnabled(false);  // its children still draw
  // Bottom's 5 comes after the world's 0 although its order is -5: sorting orders rank canvases
  // among themselves. An inactive object takes its subtree with it (6 and 7 are missing), while a
  // disabled Image loses only its own command (8 is missing, 9 stays).
  EXPECT_EQ(Ids(Draw()), (std::vector<int>{0, 5, 1, 2, 3, 9, 4}));

  a->gameObject->SetAsLastSibling();
  // Moving A to the end carries its child along, so 1 and 2 now follow 9. They still precede 4,
  // because sibling order counts only within one canvas.
  EXPECT_EQ(Ids(Draw()), (std::vector<int>{0, 5, 3, 9, 1, 2, 4}));
}

TEST_F(UiDrawTest, CanvasGroupAlphasMultiplyIntoEveryColourBelow) {
  GameObject* outer = Element("Outer", root, {0, 0, 200, 200});
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = Element("Inner", outer, {0, 0, 100, 100});
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* image = Panel("Image", inner, {0, 0, 50, 50}, {1, 0.5f, 0.25f, 0.8f});
  auto* text = world.CreateObject("Label", inner)->AddComponent<Text>();
  text->rectTransform()->Stretch();
  text->text = "Score";
  text->color = Color::White();
  Panel("Beside", root, {300, 0, 50, 50}, {1, 1, 1, 0.6f});

  DrawList list = Draw();
  ASSERT_EQ(list.Commands().size(), 3u);
  // 0.8 x 0.5 x 0.5 = 0.2 for the image; the white label below gets 1 x 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(list.Commands()[0].color.a, 0.2f);
  EXPECT_EQ(list.Commands()[0].color.g, 0.5f) << "only the alpha is multiplied";
  EXPECT_FLOAT_EQ(list.Commands()[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(list.Commands()[2].color.a, 0.6f) << "outside the groups";

  // With the image's own alpha back at 1, only the outer group's 0 can make it vanish. The label
  // goes with it and Beside is the one command left.
  image->color.a = 1;
  outer->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(Draw().Commands().size(), 1u) << "nothing invisible reaches the backend";
}

TEST_F(UiDrawTest, ImagesAndTextsBecomeCommandsInScreenPixels) {
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {270, 480};  // factor 2
  Image* rect = Panel("Bar", root, {10, 10, 100, 20}, Color::White());
  rect->type = Image::Type::Filled;
  rect->fillAmount = 0.25f;
  Image* sprite = Panel("Star", root, {10, 40, 50, 50});
  sprite->sprite = "Sprites/Game/Star";
  sprite->type = Image::Type::Filled;
  sprite->fillAmount = 1.5f;
  GameObject* popup = Element("Popup", root, {0, 100, 270, 100});
  popup->transform.localScale = {0.5f, 0.5f, 1};  // as in a popup's opening animation
  auto* text = world.CreateObject("Title", popup)->AddComponent<Text>();
  text->rectTransform()->Stretch();
  text->text = "Level 7";
  text->fontSize = 30;
  text->bold = true;
  text->hAlign = HAlign::Left;
  text->vAlign = VAlign::Top;

  DrawList list = Draw();
  ASSERT_EQ(list.Commands().size(), 3u);
  const DrawCommand& bar = list.Commands()[0];
  EXPECT_EQ(bar.kind, DrawCommand::Kind::Rect);
  // Doubled by the canvas factor, the bar is 200 x 40 at (20, 20); a fill of 0.25 leaves 50 of its
  // width.
  ExpectRectNear(bar.rect, {20, 20, 50, 40}, "a plain filled rectangle is cut to its fill");
  const DrawCommand& star = list.Commands()[1];
  EXPECT_EQ(star.kind, DrawCommand::Kind::Sprite);
  EXPECT_EQ(star.sprite, "Sprites/Game/Star");
  // The fill of 1.5 set above is held to 1 by the time it reaches the command.
  EXPECT_FLOAT_EQ(star.fillAmount, 1);
  ExpectRectNear(star.rect, {20, 80, 100, 100});
  const DrawCommand& title = list.Commands()[2];
  EXPECT_EQ(title.kind, DrawCommand::Kind::Text);
  EXPECT_EQ(title.text, "Level 7");
  EXPECT_FLOAT_EQ(title.fontSize, 30) << "30 units x canvas factor 2 x scale 0.5";
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.hAlign, HAlign::Left);
  EXPECT_EQ(title.vAlign, VAlign::Top);
  // The popup starts 100 units down and is 270 x 100 units. Scale 0.5 makes that 135 x 50 and
  // factor 2 turns it into 270 x 100 pixels, with its corner staying at y 200.
  ExpectRectNear(title.rect, {0, 200, 270, 100}, "scaled about the top-left pivot");
}

TEST_F(UiDrawTest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
  const BrixelTest::TempFolder temp("brixel-ui-draw");
  const std::filesystem::path& dir = temp.path;
  std::filesystem::create_directories(dir / "Sprites");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // anything looks it up.
  std::ofstream(dir / "Sprites" / "UiWide.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\"/>";
  // The roots are shared by the whole process, so they are kept here and put back before the first
  // assertion: a failing ASSERT leaves the function at once and would hand the temporary folder to
  // later tests.
  auto roots = Resources::Roots();
  Resources::SetRoots({dir});

  Image* image = Panel("Wide", root, {0, 0, 100, 100});
  image->sprite = "Sprites/UiWide";
  image->preserveAspect = true;
  // Drawn before SetNativeSize, which changes the very rectangle the aspect fit is measured in.
  // Both need the temporary root still in place.
  DrawList list = Draw();
  image->SetNativeSize();
  Vec2 native = image->rectTransform()->sizeDelta;
  Resources::SetRoots(roots);

  ASSERT_EQ(list.Commands().size(), 1u);
  // A 200 x 100 sprite fits a 100 x 100 square at half size, 100 x 50, and the spare 50 rows are
  // split evenly: 25 above and 25 below.
  ExpectRectNear(list.Commands()[0].rect, {0, 25, 100, 50});
  EXPECT_EQ(native, (Vec2{200, 100}));
}

TEST_F(UiDrawTest, AButtonTintsItsGraphicWhilePressedAndWhenDisabled) {
  Button* button = NewButton("Play", root, {0, 0, 100, 100}, nullptr);
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.disabledColor = {1, 1, 1, 0.5f};
  // Each call builds a new draw list without stepping the world, so a tint has to show straight
  // after the input or the change of state. The graphic is white, which makes the expected colours
  // the tints themselves.
  auto colour = [&] { return Draw().Commands().at(0).color; };

  EXPECT_EQ(colour(), Color::White());
  Down(50, 50);
  EXPECT_EQ(colour(), (Color{0.5f, 0.5f, 0.5f, 1}));
  Up(50, 50);
  EXPECT_EQ(colour(), Color::White());
  button->interactable = false;
  EXPECT_EQ(colour(), (Color{1, 1, 1, 0.5f}));
}

TEST_F(UiDrawTest, EveryFramePresentsTheUiAndKeepsUiTransformsCurrent) {
  HeadlessBackend backend(540, 960);
  world.SetBackend(&backend);
  Image* image = Panel("Badge", root, {10, 10, 20, 20}, Id(42));
  world.Step();
  ASSERT_EQ(backend.LastDrawList().Commands().size(), 1u);
  EXPECT_EQ(Ids(backend.LastDrawList()), (std::vector<int>{42}));

  image->rectTransform()->anchoredPosition = {100, -200};
  world.Step();
  // Transform positions count y upwards from the bottom of the screen, draw rectangles downwards
  // from the top: 200 below the top of a 960 high screen is y 760 here and y 200 in the command.
  EXPECT_EQ(image->transform().Position(), (Vec3{100, 760, 0}))
      << "the late-frame layout moved the transform";
  ExpectRectNear(backend.LastDrawList().Commands()[0].rect, {100, 200, 20, 20});
  // The backend is a local and ends before the fixture's world does, so the world must let go of
  // it here.
  world.SetBackend(nullptr);
}

}  // namespace
