// The draw list made by the render system: clear colour, sorting, rectangles through the camera, particles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "TempFolder.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"

using namespace Brixel::Engine;

namespace {

namespace fs = std::filesystem;

// Resources keeps sprite sizes by name for the whole process, so these names are used by nothing else.
constexpr const char* kWide = "RenderTestSprites/Wide";      // 200 x 100 px: 2 x 1 units
constexpr const char* kSquare = "RenderTestSprites/Square";  // 50 x 50 px: 0.5 x 0.5 units

// The sprite files are written once for the whole suite, while each test gets a new World of 540 x
// 960 px with its camera over the origin. At 80 px per unit, world point (x, y) lands on pixel
// (270 + 80x, 480 - 80y), which is where the expected rectangles below come from.
class RenderSystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<BrixelTest::TempFolder>("brixel-render-test");
    dir = folder->path;
    fs::create_directories(dir / "RenderTestSprites");
    std::ofstream(dir / "RenderTestSprites" / "Wide.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100"/></svg>)";
    // This one has no width or height, so its size can only come from the viewBox.
    std::ofstream(dir / "RenderTestSprites" / "Square.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 50"><rect width="50" height="50"/></svg>)";
  }
  // Frees the folder when the suite ends instead of leaving it to static destruction at process
  // exit.
  static void TearDownTestSuite() { folder.reset(); }
  // The roots are shared by the process, so the old ones are kept for TearDown to put back. They
  // are switched before a test makes any sprite, so that the names resolve in the test folder.
  void SetUp() override {
    savedRoots = Resources::Roots();
    Resources::SetRoots({dir});
    world.SetScreenSize(540, 960);
    GameObject* c = world.CreateObject("Main Camera");
    c->tag = Camera::kMainCameraTag;
    c->transform.localPosition = {0, 0, -10};
    camera = c->AddComponent<Camera>();
    camera->orthographicSize = 6;  // 960 px over 12 units: 80 px per unit
    camera->backgroundColor = Color::FromHex(0x336699);
    InstallRenderSystem(world);
  }
  void TearDown() override { Resources::SetRoots(savedRoots); }

  // Makes a root object with one renderer. Calls in a test also fix the creation order, which
  // decides between sprites of equal layer and order.
  SpriteRenderer* Sprite(const char* name, const char* sprite, Vec3 at, int layer = SortingLayers::kDefault,
                         int order = 0) {
    GameObject* o = world.CreateObject(name);
    o->transform.localPosition = at;
    auto* r = o->AddComponent<SpriteRenderer>(sprite);
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
  }
  // Reduces a draw list to sprite names in drawing order. Commands of another kind become "rect",
  // so they still count and keep their place.
  std::vector<std::string> Sprites(const DrawList& list) {
    std::vector<std::string> out;
    for (const auto& c : list.Commands())
      out.push_back(c.kind == DrawCommand::Kind::Sprite ? c.sprite : "rect");
    return out;
  }

  static inline std::unique_ptr<BrixelTest::TempFolder> folder;
  static inline fs::path dir;
  std::vector<fs::path> savedRoots;
  World world;
  Camera* camera = nullptr;
};

// The front sprite is created first but has the higher order, so it can only come second if the
// list is sorted and not left in creation order.
TEST_F(RenderSystemTest, TwoSpritesInSortingOrderWithTheirScreenRectangles) {
  auto* front = Sprite("front", kSquare, {1, 2, 0}, SortingLayers::kDefault, 5);
  front->gameObject->transform.localScale = {2, 2, 1};  // 1 x 1 units
  front->color = {1, 0.5f, 0.25f, 0.75f};
  Sprite("back", kWide, {0, 0, 0}, SortingLayers::kDefault, 0);

  DrawList list = world.BuildDrawList();
  EXPECT_EQ(list.width, 540);
  EXPECT_EQ(list.height, 960);
  EXPECT_EQ(list.clearColor, Color::FromHex(0x336699));
  ASSERT_EQ(list.Commands().size(), 2u);
  const DrawCommand& back = list.Commands()[0];
  EXPECT_EQ(back.sprite, kWide);
  // 2 x 1 units at 80 px per unit is 160 x 80 px, centred on the middle of the screen, (270, 480).
  EXPECT_EQ(back.rect, (ScreenRect{270 - 80, 480 - 40, 160, 80}));
  const DrawCommand& top = list.Commands()[1];
  EXPECT_EQ(top.sprite, kSquare);
  // Centre (1, 2) is 80 px right and 160 px up of the screen centre; the draw list counts y downwards.
  EXPECT_EQ(top.rect, (ScreenRect{350 - 40, 320 - 40, 80, 80}));
  EXPECT_EQ(top.color, (Color{1, 0.5f, 0.25f, 0.75f}));

  // The rectangle agrees with the camera's own conversion (bottom-left screen origin).
  Vec3 s = camera->WorldToScreenPoint({1, 2, 0});
  // The camera gives (350, 640) counted from the bottom, and 960 - 640 = 320 is the centre of the
  // rectangle counted from the top.
  EXPECT_TRUE(top.rect.Contains(s.x, 960 - s.y));
}

// The order within a layer never outweighs the layer: the sky with 50 is still drawn first, and
// the effect with -10 still last.
TEST_F(RenderSystemTest, SortsByLayerThenOrderThenCreation) {
  Sprite("fx", kSquare, {}, SortingLayers::kEffects, -10);
  Sprite("tile b", kSquare, {}, SortingLayers::kTiles, 3);
  Sprite("tile a", kSquare, {}, SortingLayers::kTiles, 3);  // equal sorting: after the older one
  Sprite("backdrop", kWide, {}, SortingLayers::kGame, -2);
  Sprite("tile low", kSquare, {}, SortingLayers::kTiles, 1);
  Sprite("sky", kWide, {}, SortingLayers::kBackground, 50);
  DrawList list = world.BuildDrawList();
  // The commands carry no object names; the sizes tell them apart with the layers known.
  ASSERT_EQ(list.Commands().size(), 6u);
  // In turn: sky, backdrop, tile low, tile b, tile a, fx. The last four share a sprite, so the
  // names alone can't prove their order; the colours set below do that for the tiles.
  std::vector<std::string> expected{kWide, kWide, kSquare, kSquare, kSquare, kSquare};
  EXPECT_EQ(Sprites(list), expected);

  // The same order frame after frame, and a changed sorting order takes effect at once.
  SpriteRenderer* tileLow = world.Find("tile low")->GetComponent<SpriteRenderer>();
  SpriteRenderer* tileA = world.Find("tile a")->GetComponent<SpriteRenderer>();
  tileLow->color = {1, 0, 0, 1};
  tileA->color = {0, 1, 0, 1};
  list = world.BuildDrawList();
  EXPECT_EQ(list.Commands()[2].color, tileLow->color);
  EXPECT_EQ(list.Commands()[4].color, tileA->color) << "tile b (older) is drawn before tile a";
  // From 1 to 9 puts it past both tiles of order 3, so tile b moves to index 2, tile a to 3 and
  // this one to 4.
  tileLow->sortingOrder = 9;
  list = world.BuildDrawList();
  EXPECT_EQ(list.Commands()[4].color, tileLow->color);
  EXPECT_EQ(list.Commands()[3].color, tileA->color);
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
  auto* a = Sprite("a", kSquare, {});
  auto* b = Sprite("b", kWide, {});
  GameObject* parent = world.CreateObject("parent");
  auto* child = Sprite("child", kSquare, {0, 1, 0});
  child->gameObject->SetParent(parent);
  GameObject* late = world.CreateObject("inactive at birth");
  // Switched off before the renderer is added, so the component has not been active when the first
  // list is built. The three commands are a, b and child.
  late->SetActive(false);
  late->AddComponent<SpriteRenderer>(kWide);
  EXPECT_EQ(world.BuildDrawList().Commands().size(), 3u);

  // Two ways to hide a sprite: a through its own component, child through an inactive parent. Only
  // b is left, the one wide sprite among the three.
  a->SetEnabled(false);
  parent->SetActive(false);
  EXPECT_EQ(Sprites(world.BuildDrawList()), (std::vector<std::string>{kWide}));
  b->color.a = 0;
  EXPECT_TRUE(world.BuildDrawList().Commands().empty()) << "fully transparent";

  a->SetEnabled(true);
  parent->SetActive(true);
  late->SetActive(true);
  // b is still transparent, so the three are a, child and late.
  EXPECT_EQ(world.BuildDrawList().Commands().size(), 3u);
  // The step comes before the count, so the object's removal is complete by then; a and child
  // remain.
  world.Destroy(late);
  world.Step();
  EXPECT_EQ(world.BuildDrawList().Commands().size(), 2u);

  // x = 100 would be pixel 8270 on a screen 540 wide, so no command is made and the count stays at
  // two.
  Sprite("far away", kSquare, {100, 0, 0});
  EXPECT_EQ(world.BuildDrawList().Commands().size(), 2u) << "off screen";
}

TEST_F(RenderSystemTest, RotationFlipsAndBounds) {
  auto* r = Sprite("r", kWide, {0, 0, 0});
  r->gameObject->transform.localRotation = 90;  // counter-clockwise in the world
  // The mirrored x scale must show up as flipX and not as a negative width: the rectangle keeps
  // its 160 x 80 px.
  r->gameObject->transform.localScale = {-1, 1, 1};
  r->flipY = true;
  DrawList list = world.BuildDrawList();
  ASSERT_EQ(list.Commands().size(), 1u);
  const DrawCommand& c = list.Commands()[0];
  EXPECT_FLOAT_EQ(c.rotation, -90) << "clockwise on screen";
  EXPECT_EQ(c.rect, (ScreenRect{270 - 80, 480 - 40, 160, 80}))
      << "the unrotated rectangle, turned about its centre";
  EXPECT_TRUE(c.flipX) << "negative scale mirrors";
  EXPECT_TRUE(c.flipY);

  // Bounds, unlike the command's rectangle, take in the rotation: 2 x 1 units turned by 90 degrees
  // cover 1 x 2.
  Bounds b = r->GetBounds();
  EXPECT_NEAR(b.size.x, 1, 1e-5);
  EXPECT_NEAR(b.size.y, 2, 1e-5);
  EXPECT_EQ(r->Size(), (Vec2{2, 1}));
  // A set size replaces the sprite's own until ClearSize: 0.5 x 0.25 units become 40 x 20 px.
  r->SetSize({0.5f, 0.25f});
  EXPECT_EQ(r->Size(), (Vec2{0.5f, 0.25f}));
  EXPECT_EQ(world.BuildDrawList().Commands()[0].rect, (ScreenRect{270 - 20, 480 - 10, 40, 20}));
  r->ClearSize();
  EXPECT_EQ(r->Size(), (Vec2{2, 1}));
}

TEST_F(RenderSystemTest, ParticlesAreDrawnAtTheirSystemsSorting) {
  Sprite("under", kWide, {}, SortingLayers::kTiles, 0);
  Sprite("over", kWide, {}, SortingLayers::kForeground, 0);
  GameObject* fx = world.CreateObject("fx");
  fx->transform.localPosition = {1, 0, 0};
  auto* p = fx->AddComponent<ParticleSystem>();
  p->burstCount = 3;
  // With no speed and equal start and end sizes, the expected rectangle depends on neither the age
  // nor the random direction.
  p->startSpeed = {0, 0};
  p->startSize = {0.5f, 0.5f};
  p->endSize = {0.5f, 0.5f};
  p->sprite = kWide;  // twice as wide as high
  world.Step();
  p->Play();
  DrawList list = world.BuildDrawList();
  ASSERT_EQ(list.Commands().size(), 5u);
  // Index 0 is "under" and index 4 is "over", so the burst has to sit between them as a block.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(list.Commands()[i].sprite, kWide);
    // The particle size gives the height, 0.5 units or 40 px, and the width follows the sprite's
    // shape, 2:1, so 80 px. Without a sprite, below, both sides are 40 px.
    EXPECT_EQ(list.Commands()[i].rect, (ScreenRect{350 - 40, 480 - 20, 80, 40}));
  }
  p->sprite.clear();
  list = world.BuildDrawList();
  EXPECT_EQ(list.Commands()[1].kind, DrawCommand::Kind::Rect) << "no sprite: plain squares";
  EXPECT_EQ(list.Commands()[1].rect, (ScreenRect{350 - 20, 480 - 20, 40, 40}));
}

// A clipped tree: "board" clips to x, y in -1..1; "inner" below it clips to x in 0..2 as well.
TEST_F(RenderSystemTest, SpriteClipKeepsItsTreeInsideItsArea) {
  GameObject* board = world.CreateObject("board");
  auto* clip = board->AddComponent<SpriteClip>();
  // An area is a centre and a size, so this one reaches from -1 to 1 on both axes.
  clip->area = {{0, 0}, {2, 2}};
  GameObject* inner = world.CreateObject("inner", board);
  inner->AddComponent<SpriteClip>()->area = {{1, 0}, {2, 2}};

  struct Case {
    const char* name;
    GameObject* parent;
    Vec3 at;
    std::optional<ScreenRect> clip;  // nullopt: drawn without a clip; an empty rect: not drawn
  };
  const ScreenRect boardRect{270 - 80, 480 - 80, 160, 160};
  // Nested clips intersect: 0..2 of the inner one and -1..1 of the board leave x 0..1, which is
  // 270..350 on screen.
  const ScreenRect innerRect{270, 480 - 80, 80, 160};
  const std::vector<Case> cases = {
      {"inside", board, {0, 0, 0}, boardRect},
      {"across the edge", board, {1, 0.5f, 0}, boardRect},
      {"wholly outside", board, {3, 0, 0}, ScreenRect{}},
      {"below both clips", inner, {0.5f, 0, 0}, innerRect},
      {"inside the board but outside the inner clip", inner, {-0.5f, 0, 0}, ScreenRect{}},
      {"not below a clip", nullptr, {3, 0, 0}, std::nullopt},
  };
  std::vector<SpriteRenderer*> renderers;
  for (size_t i = 0; i < cases.size(); ++i) {
    SpriteRenderer* r = Sprite(cases[i].name, kSquare, cases[i].at);
    // Board and inner both stand at the origin unscaled, so a sprite placed before it is given its
    // parent keeps the same world position.
    r->gameObject->SetParent(cases[i].parent);
    r->color = {1, 1, 1, 1.0f - 0.05f * static_cast<float>(i)};  // tells the commands apart
    renderers.push_back(r);
  }
  // Returns a pointer into the given list, or nullptr when the sprite was not drawn. The list must
  // outlive the pointer, so no temporary may be passed, and a result has to be looked up again
  // after the list is rebuilt.
  auto find = [&](const DrawList& list, size_t i) -> const DrawCommand* {
    for (const auto& c : list.Commands())
      if (c.color == renderers[i]->color) return &c;
    return nullptr;
  };

  DrawList list = world.BuildDrawList();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const DrawCommand* c = find(list, i);
    // An empty rectangle in the table stands for a sprite that must get no command at all, not a
    // command with an empty clip.
    if (cases[i].clip && cases[i].clip->w == 0) {
      EXPECT_EQ(c, nullptr) << "nothing of it can show";
      continue;
    }
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clipped, cases[i].clip.has_value());
    if (cases[i].clip) {
      EXPECT_EQ(c->clip, *cases[i].clip);
    }
  }

  // Particles below a clip are clipped like sprites.
  GameObject* fx = world.CreateObject("fx", board);
  auto* particles = fx->AddComponent<ParticleSystem>();
  particles->burstCount = 1;
  particles->startSpeed = {0, 0};
  // Equal start and end colours keep the spark pure green at any age, so it can be found by
  // colour; the sprites are all white.
  particles->startColor = particles->endColor = {0, 1, 0, 1};
  world.Step();
  particles->Play();
  list = world.BuildDrawList();
  auto spark = std::find_if(list.Commands().begin(), list.Commands().end(), [](const DrawCommand& c) {
    return c.color == Color{0, 1, 0, 1};
  });
  ASSERT_NE(spark, list.Commands().end());
  EXPECT_TRUE(spark->clipped);
  EXPECT_EQ(spark->clip, boardRect);

  // The area is in the world: it moves on screen with the camera, as the sprites do.
  camera->gameObject->transform.localPosition = {1, 0, -10};
  const DrawList movedList = world.BuildDrawList();
  const DrawCommand* moved = find(movedList, 0);
  ASSERT_NE(moved, nullptr);
  // A camera one unit to the right shifts everything 80 px left: the board's left edge goes from
  // 190 to 110.
  EXPECT_EQ(moved->clip, (ScreenRect{270 - 160, 480 - 80, 160, 160}));
  EXPECT_EQ(moved->rect, (ScreenRect{270 - 80 - 20, 480 - 20, 40, 40}));
  // Put back, since the rectangles checked below assume a camera over the origin.
  camera->gameObject->transform.localPosition = {0, 0, -10};

  // A disabled clip clips nothing; the inner one still applies to its own tree.
  clip->SetEnabled(false);
  list = world.BuildDrawList();
  // Case 2 stands at x = 3, pixel 510, so it is on screen and only the clip was hiding it.
  const DrawCommand* outside = find(list, 2);
  ASSERT_NE(outside, nullptr) << "drawn again once the clip is off";
  EXPECT_FALSE(outside->clipped);
  const DrawCommand* below = find(list, 3);
  ASSERT_NE(below, nullptr);
  // Without the board's limit the inner area has its full x range 0..2, so it is 160 px wide where
  // it was 80.
  EXPECT_EQ(below->clip, (ScreenRect{270, 480 - 80, 160, 160}));
}

// What a world clip leaves on screen, through the desktop renderer.
TEST_F(RenderSystemTest, ClippedSpritesLeaveNoPixelsOutsideTheirArea) {
  world.SetScreenSize(80, 80);
  camera->orthographicSize = 1;  // 40 px per unit
  camera->backgroundColor = Color::White();
  GameObject* board = world.CreateObject("board");
  // The origin is pixel (40, 40) here. Together with the sprite's y 20..60, only x 20..60, y
  // 40..60 may turn black.
  board->AddComponent<SpriteClip>()->area = {{0, -0.5f}, {1, 1}};  // x 20..60, y 40..80 on screen
  Sprite("tile", kWide, {0, 0, 0})->gameObject->SetParent(board);  // black, x 0..80, y 20..60
  auto image = HeadlessBackend::Rasterise(world.BuildDrawList());
  ASSERT_TRUE(image);
  struct Probe {
    const char* name;
    int x, y;
    bool drawn;
  };
  for (const Probe& p : std::vector<Probe>{{"inside the area", 40, 50, true},
                                           {"left of the area", 10, 50, false},
                                           {"right of the area", 70, 50, false},
                                           {"above the area", 40, 30, false},
                                           {"in the area below the sprite", 40, 70, false}}) {
    SCOPED_TRACE(p.name);
    // Black sprite on a white background: the halfway value tells the two apart without asking for
    // exact colours.
    EXPECT_EQ(image->At(p.x, p.y).r < 128, p.drawn);
  }
}

// SetUp has already installed the system, so this second call must return the same one and not add
// another that would draw each sprite twice.
TEST_F(RenderSystemTest, InstallIsIdempotentAndNoCameraDrawsNothing) {
  RenderSystem* first = world.GetSystem<RenderSystem>();
  EXPECT_EQ(InstallRenderSystem(world), first);
  Sprite("s", kSquare, {});
  EXPECT_EQ(world.BuildDrawList().Commands().size(), 1u) << "installed once: drawn once";

  LogCapture log;
  camera->SetEnabled(false);
  DrawList list = world.BuildDrawList();
  EXPECT_TRUE(list.Commands().empty());
  // Without a camera its background colour is not used either, and the clear colour falls back to
  // black.
  EXPECT_EQ(list.clearColor, Color::Black());
  world.BuildDrawList();
  EXPECT_EQ(log.Count("no enabled camera"), 1) << "warned once";
}

// The list is built twice, so a warning given on each frame would be counted twice.
TEST_F(RenderSystemTest, MissingSpriteIsLoggedOnceAndNotDrawn) {
  LogCapture log;
  Sprite("ghost", "RenderTestSprites/Missing", {});
  world.BuildDrawList();
  EXPECT_TRUE(world.BuildDrawList().Commands().empty());
  EXPECT_EQ(log.Count("SpriteRenderer on \"ghost\": sprite \"RenderTestSprites/Missing\" was not found"), 1);
}

TEST(SortingLayersTest, NamesAndValues) {
  struct Case {
    const char* name;
    int value;
  };
  // Listed from back to front, because the loop also checks that each value is greater than the
  // one before it.
  const Case cases[] = {{"Background", SortingLayers::kBackground},
                        {"Default", SortingLayers::kDefault},
                        {"Game", SortingLayers::kGame},
                        {"Tiles", SortingLayers::kTiles},
                        {"Effects", SortingLayers::kEffects},
                        {"Foreground", SortingLayers::kForeground}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(SortingLayers::FromName(cases[i].name), cases[i].value);
    EXPECT_EQ(SortingLayers::Name(cases[i].value), cases[i].name);
    if (i > 0) {
      EXPECT_LT(cases[i - 1].value, cases[i].value) << cases[i].name;
    }
  }
  // A value between the named layers is allowed, and its name is simply the number.
  EXPECT_EQ(SortingLayers::Name(150), "150");
  // Find reports an unknown name with an empty result, while FromName, below, throws.
  EXPECT_FALSE(SortingLayers::Find("tiles")) << "names are case-sensitive";
  try {
    SortingLayers::FromName("Overlay");
    FAIL() << "no throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("unknown sorting layer \"Overlay\""), std::string::npos) << e.what();
  }
  World world;
  auto* r = world.CreateObject("o")->AddComponent<SpriteRenderer>();
  r->SetSortingLayer("Effects");
  EXPECT_EQ(r->sortingLayer, SortingLayers::kEffects);
  EXPECT_EQ(r->SortingLayerName(), "Effects");
}

}  // namespace
