// Rectangle layout: anchors, pivot, size, nesting, scale, canvas scale, the transform kept in step, layout
// groups.
#include <cmath>
#include <functional>

#include "UiTestKit.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

// Builds small element trees on a 540 by 960 screen, sets their layout fields and compares the
// resulting rectangles with pixel values worked out by hand. Two vertical directions meet here:
// screen rectangles count y down from the top, while anchored positions, offsets and transform
// positions count it up. Rectangles are read straight after a field is written, whereas a test
// that reads the transform itself runs ForceUpdate first. Table-driven cases cover single elements
// and rows, and the tests between them cover parents, canvases and writes that come from the
// transform side.
class RectTransformTest : public UiTest {};

struct LayoutCase {
  const char* name;
  // Runs on a newly added RectTransform, so fields a case leaves alone keep their defaults.
  std::function<void(RectTransform&)> setUp;
  // Left, top, width and height in screen pixels, with y measured from the top.
  ScreenRect expected;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRectangle) {
  const LayoutCase cases[] = {
      {"stretch", [](RectTransform& r) { r.Stretch(); }, {0, 0, 540, 960}},
      {"stretch with insets", [](RectTransform& r) { r.SetInsets(10, 20, 30, 40); }, {10, 20, 500, 900}},
      {"centre",
       [](RectTransform& r) {
         // Only the size is set, so this case also pins the default anchors and pivot to the
         // centre: (540 - 100) / 2 = 220 and (960 - 50) / 2 = 455.
         r.sizeDelta = {100, 50};
       },
       {220, 455, 100, 50}},
      {"centre moved (y up)",
       [](RectTransform& r) {
         r.sizeDelta = {100, 50};
         // Positive y moves up, so the top edge drops from 455 to 435 while x grows from 220 to
         // 230.
         r.anchoredPosition = {10, 20};
       },
       {230, 435, 100, 50}},
      {"centre, pivot at the bottom-left",
       [](RectTransform& r) {
         r.sizeDelta = {100, 50};
         // The pivot is the point that sits on the anchor at (270, 480). With the pivot at the
         // bottom-left the element extends right and up from there, so its top is 480 - 50 = 430.
         r.pivot = {0, 0};
       },
       {270, 430, 100, 50}},
      {"top-left corner",
       [](RectTransform& r) {
         r.SetAnchor({0, 1});
         r.pivot = {0, 1};
         r.sizeDelta = {100, 50};
         // Measured from the top-left anchor, y has to be negative to go down into the screen.
         r.anchoredPosition = {5, -5};
       },
       {5, 5, 100, 50}},
      {"bottom-right corner",
       [](RectTransform& r) {
         r.SetAnchor({1, 0});
         r.pivot = {1, 0};
         r.sizeDelta = {100, 50};
         // The right edge lands at 540 - 5 = 535 and the bottom at 960 - 5 = 955, which puts the
         // left at 435 and the top at 905.
         r.anchoredPosition = {-5, 5};
       },
       {435, 905, 100, 50}},
      {"bar stretched along the top",
       [](RectTransform& r) {
         r.anchorMin = {0, 1};
         r.anchorMax = {1, 1};
         r.pivot = {0.5f, 1};
         // Where the anchors are apart, sizeDelta is added to the distance between them: the width
         // is 540 - 20 = 520. On y they coincide, so 80 is the height itself.
         r.sizeDelta = {-20, 80};
         r.anchoredPosition = {0, -10};
       },
       {10, 10, 520, 80}},
      {"anchors spanning the middle half",
       [](RectTransform& r) {
         r.anchorMin = {0.25f, 0.25f};
         r.anchorMax = {0.75f, 0.75f};
         // With a zero sizeDelta the rectangle equals the anchor span: x from 135 to 405 and y
         // from 240 to 720.
         r.sizeDelta = {0, 0};
       },
       {135, 240, 270, 480}},
  };
  for (const auto& c : cases) {
    // Elements of earlier cases stay under the root. They don't disturb later ones, since a
    // rectangle here depends on the parent and not on siblings.
    GameObject* o = world.CreateObject(c.name, root);
    auto* rt = o->AddComponent<RectTransform>();
    c.setUp(*rt);
    ExpectRectNear(rt->GetScreenRect(), c.expected, c.name);
  }
}

TEST_F(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors) {
  auto* rt = world.CreateObject("e", root)->AddComponent<RectTransform>();
  // The insets go left, top, right, bottom. The offsets regroup them as (left, bottom) and
  // (-right, -top), because they point right and up from the anchors.
  rt->SetInsets(10, 20, 30, 40);
  EXPECT_EQ(rt->OffsetMin(), (Vec2{10, 40}));
  EXPECT_EQ(rt->OffsetMax(), (Vec2{-30, -20}));
  LocalRect r = rt->Rect();
  EXPECT_FLOAT_EQ(r.width, 500);
  EXPECT_FLOAT_EQ(r.height, 900);
  // The pivot is in the middle of a width of 500, so the left edge is at -0.5 * 500.
  EXPECT_FLOAT_EQ(r.x, -250);  // origin at the pivot
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentAndLocalScaleScalesAboutThePivot) {
  GameObject* panel = Element("Panel", root, {0, 0, 200, 100});
  RectTransform* p = Rt(panel);
  // Element places by the top-left corner, so anchor, pivot and position are all reset to centre
  // the panel: 270 - 100 = 170 and 480 - 50 = 430.
  p->SetAnchor({0.5f, 0.5f});
  p->pivot = {0.5f, 0.5f};
  p->anchoredPosition = {0, 0};
  auto* fill = world.CreateObject("Fill", panel)->AddComponent<RectTransform>();
  fill->Stretch();
  GameObject* corner = Element("Corner", panel, {0, 0, 20, 20});

  ExpectRectNear(fill->GetScreenRect(), {170, 430, 200, 100}, "child stretched in the panel");
  ExpectRectNear(Rt(corner)->GetScreenRect(), {170, 430, 20, 20}, "child at the panel's top-left");

  panel->transform.localScale = {0.5f, 0.5f, 1};
  ExpectRectNear(p->GetScreenRect(), {220, 455, 100, 50}, "scaled about its centre");
  ExpectRectNear(fill->GetScreenRect(), {220, 455, 100, 50}, "the child scales with it");
  ExpectRectNear(Rt(corner)->GetScreenRect(), {220, 455, 10, 10}, "a corner child moves and shrinks");

  // The anchor stays at the screen centre and only the pivot changes, so the half-size panel now
  // hangs right and down from (270, 480).
  p->pivot = {0, 1};
  ExpectRectNear(p->GetScreenRect(), {270, 480, 100, 50}, "scaled about its top-left pivot");
}

TEST_F(RectTransformTest, CanvasScaleFactorMapsCanvasUnitsToPixels) {
  auto* scaler = root->AddComponent<CanvasScaler>();
  // Both ratios are 2 (540 / 270 and 960 / 480), so the result doesn't depend on how the scaler
  // weighs width against height.
  scaler->referenceResolution = {270, 480};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
  EXPECT_EQ(canvas->Size(), (Vec2{270, 480}));

  auto* centred = world.CreateObject("c", root)->AddComponent<RectTransform>();
  centred->sizeDelta = {100, 50};
  ExpectRectNear(centred->GetScreenRect(), {170, 430, 200, 100});
  GameObject* corner = Element("corner", root, {10, 10, 100, 50});
  ExpectRectNear(Rt(corner)->GetScreenRect(), {20, 20, 200, 100});
  // The canvas's own rectangle is the screen.
  ExpectRectNear(Rt(root)->GetScreenRect(), {0, 0, 540, 960});
  // Rect is in canvas units, unlike the screen rectangle: 540 pixels / 2 = 270.
  EXPECT_FLOAT_EQ(Rt(root)->Rect().width, 270);
}

TEST_F(RectTransformTest, ScreenResizeKeepsElementsOnTheirAnchors) {
  auto* rt = world.CreateObject("TopRight", root)->AddComponent<RectTransform>();
  rt->SetAnchor({1, 1});
  rt->pivot = {1, 1};
  rt->sizeDelta = {50, 50};
  rt->anchoredPosition = {-10, -10};
  ExpectRectNear(rt->GetScreenRect(), {480, 10, 50, 50});
  // There is no scaler, so the size stays at 50 pixels and only the anchor moves: 1080 - 10 - 50 =
  // 1020.
  world.SetScreenSize(1080, 700);
  ExpectRectNear(rt->GetScreenRect(), {1020, 10, 50, 50});
}

TEST_F(RectTransformTest, TransformPositionIsThePivotInScreenPixelsFromTheBottomLeft) {
  auto* rt = world.CreateObject("e", root)->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 50};
  rt->anchoredPosition = {10, 20};
  rt->ForceUpdate();
  Vec3 p = rt->transform().Position();
  EXPECT_FLOAT_EQ(p.x, 280);
  EXPECT_FLOAT_EQ(p.y, 500);
}

TEST_F(RectTransformTest, WritingTheTransformMovesTheElementUnlessTheAnchoredPositionWasWrittenToo) {
  auto* rt = world.CreateObject("e", root)->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 50};
  // Brings the transform in step with the layout before it is written to below.
  rt->ForceUpdate();

  rt->transform().SetPosition({100, 200, 0});  // screen pixels, bottom-left origin
  ExpectRectNear(rt->GetScreenRect(), {50, 735, 100, 50}, "moved through the transform");
  // The write is turned back into an offset from the centre anchor: 100 - 270 = -170 and 200 - 480
  // = -280.
  EXPECT_EQ(rt->anchoredPosition, (Vec2{-170, -280}));

  rt->transform().SetPosition({0, 0, 0});
  // Both sides are written before the next layout, which is the conflict this case settles.
  rt->anchoredPosition = {0, 0};
  ExpectRectNear(rt->GetScreenRect(), {220, 455, 100, 50}, "the anchored position wins");
}

TEST_F(RectTransformTest, ReparentingKeepingTheWorldPositionKeepsTheScreenRectangle) {
  Canvas* other = NewCanvas("Other");
  other->scaleFactor = 2;
  ui->ForceUpdateCanvases();  // the canvas transforms take the new factor at the next layout
  auto* rt = world.CreateObject("e", root)->AddComponent<RectTransform>();
  rt->sizeDelta = {100, 50};
  rt->anchoredPosition = {50, 0};
  ScreenRect before = rt->GetScreenRect();
  ExpectRectNear(before, {270, 455, 100, 50});

  // The flag asks for the world position to be kept. Fifty pixels right of the centre become 25
  // units under a factor of 2.
  rt->gameObject->SetParent(other->gameObject, true);
  ExpectRectNear(rt->GetScreenRect(), before, "same place and size under a canvas of scale 2");
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 25);
}

TEST_F(RectTransformTest, CornersAndScreenPointsAreInTheElementSpace) {
  GameObject* e = Element("e", root, {10, 20, 100, 50});
  auto corners = Rt(e)->GetWorldCorners();
  EXPECT_EQ(corners[0], (Vec3{10, 890, 0}));   // bottom-left
  EXPECT_EQ(corners[1], (Vec3{10, 940, 0}));   // top-left
  EXPECT_EQ(corners[2], (Vec3{110, 940, 0}));  // top-right
  EXPECT_EQ(corners[3], (Vec3{110, 890, 0}));  // bottom-right

  auto* centred = world.CreateObject("c", root)->AddComponent<RectTransform>();
  centred->sizeDelta = {100, 50};
  EXPECT_EQ(centred->ScreenPointToLocal({270, 480}), (Vec2{0, 0}));
  // The point is given from the top of the screen but the result is relative to the pivot with y
  // up, so the top-right corner gives +25.
  EXPECT_EQ(centred->ScreenPointToLocal({320, 455}), (Vec2{50, 25}));
  // The left and top edges count as inside, so neighbours sharing an edge don't both claim a point
  // on it.
  EXPECT_TRUE(centred->ContainsScreenPoint({220, 455}));
  EXPECT_FALSE(centred->ContainsScreenPoint({320, 480}));  // the right edge is outside
}

TEST_F(RectTransformTest, ACanvasInsideAnotherIsLaidOutAsPartOfItsTree) {
  GameObject* panel = Element("Panel", root, {100, 100, 200, 100});
  GameObject* inner = world.CreateObject("InnerCanvas", panel);
  inner->AddComponent<RectTransform>()->Stretch();
  auto* nested = inner->AddComponent<Canvas>();
  EXPECT_FALSE(nested->IsRootCanvas());
  GameObject* child = Element("Child", inner, {10, 10, 20, 20});
  ExpectRectNear(Rt(inner)->GetScreenRect(), {100, 100, 200, 100});
  ExpectRectNear(Rt(child)->GetScreenRect(), {110, 110, 20, 20});
  // The lookup passes over the nested canvas and gives the root one, which is also the only canvas
  // in the sorted list.
  EXPECT_EQ(Rt(child)->GetCanvas(), canvas);
  EXPECT_EQ(ui->SortedCanvases(), (std::vector<Canvas*>{canvas}));
}

TEST_F(RectTransformTest, AnObjectOutsideACanvasIsLaidOutOnTheScreen) {
  auto* rt = world.CreateObject("loose")->AddComponent<RectTransform>();
  rt->Stretch();
  ExpectRectNear(rt->GetScreenRect(), {0, 0, 540, 960});
  EXPECT_EQ(rt->GetCanvas(), nullptr);
}

TEST_F(RectTransformTest, ASecondRectTransformIsReported) {
  LogCapture log;
  GameObject* o = world.CreateObject("twice", root);
  o->AddComponent<RectTransform>();
  o->AddComponent<RectTransform>();
  EXPECT_TRUE(log.Contains("\"twice\" has more than one RectTransform", LogLevel::Warning));
}

// ---- Horizontal layout group ----

struct RowCase {
  const char* name;
  std::function<void(HorizontalLayoutGroup&)> setUp;
  std::vector<ScreenRect> expected;  // one per active child
  bool hideMiddle = false;
};

TEST_F(RectTransformTest, HorizontalLayoutGroupPlacesActiveChildrenLeftToRight) {
  // Each cell is 50 + third wide, about 133.3, so force-expanded cells start at 0, 50 + third and
  // 100 + 2 * third.
  const float third = 250.0f / 3;  // spare width shared by three 50-wide children in 400
  const RowCase cases[] = {
      {"left, padded, spaced",
       [](HorizontalLayoutGroup& g) {
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         // The first value is the left padding and the third the top one. Children then start
         // every 50 + 10 = 60 pixels from 10.
         g.padding = {10, 0, 5, 0};
         g.spacing = 10;
       },
       {{10, 5, 50, 40}, {70, 5, 50, 40}, {130, 5, 50, 40}}},
      {"centred",
       [](HorizontalLayoutGroup& g) {
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.childAlignment = TextAnchor::MiddleCenter;
         // The content is 3 * 50 + 2 * 10 = 170 wide, leaving (400 - 170) / 2 = 115 on the left,
         // and (100 - 40) / 2 = 30 above.
         g.spacing = 10;
       },
       {{115, 30, 50, 40}, {175, 30, 50, 40}, {235, 30, 50, 40}}},
      {"force expand shares the cells, children keep their size",
       [](HorizontalLayoutGroup& g) { g.childAlignment = TextAnchor::UpperLeft; },
       {{0, 0, 50, 40}, {50 + third, 0, 50, 40}, {100 + 2 * third, 0, 50, 40}}},
      {"force expand, centred in the cells",
       [](HorizontalLayoutGroup& g) { g.childAlignment = TextAnchor::MiddleCenter; },
       {{third / 2, 30, 50, 40}, {50 + third * 1.5f, 30, 50, 40}, {100 + third * 2.5f, 30, 50, 40}}},
      {"controlled sizes fill the row",
       [](HorizontalLayoutGroup& g) {
         // The group now sets the sizes too: two gaps leave 380 of the 400 pixels for three
         // children, and each takes the full height of 100.
         g.childControlWidth = g.childControlHeight = true;
         g.spacing = 10;
       },
       {{0, 0, 380.0f / 3, 100},
        {10 + 380.0f / 3, 0, 380.0f / 3, 100},
        {20 + 760.0f / 3, 0, 380.0f / 3, 100}}},
      {"an inactive child takes no place",
       [](HorizontalLayoutGroup& g) {
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.padding = {10, 0, 5, 0};
         g.spacing = 10;
       },
       {{10, 5, 50, 40}, {70, 5, 50, 40}},
       true},
  };
  for (const auto& c : cases) {
    GameObject* row = Element(c.name, root, {0, 0, 400, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    c.setUp(*group);
    std::vector<GameObject*> children;
    for (int i = 0; i < 3; ++i) {
      // Placed anywhere: the group decides.
      children.push_back(Element("item", row, {300, 300, 50, 40}));
      // The expected values are edges, so the group has to allow for the pivot: a 50-wide child
      // starting at 10 has its pivot at 35.
      Rt(children.back())->pivot = {0.5f, 0.5f};
    }
    if (c.hideMiddle) {
      children[1]->SetActive(false);
      // Dropped from the list as well, so that the remaining indices line up with the expected
      // rectangles.
      children.erase(children.begin() + 1);
    }
    // Stops the test before the loop below could index past the expected list.
    ASSERT_EQ(children.size(), c.expected.size());
    for (size_t i = 0; i < children.size(); ++i)
      ExpectRectNear(Rt(children[i])->GetScreenRect(), c.expected[i],
                     std::string(c.name) + " #" + std::to_string(i));
    world.Destroy(row);
    world.Step();
  }
}

}  // namespace
