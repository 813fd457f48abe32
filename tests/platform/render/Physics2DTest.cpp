// The point hit test: collider shapes under transforms, topmost choice, and what does not count.
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Physics2D.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"

using namespace Brixel::Engine;

namespace {

// Places box and circle colliders in a world and asks which of them lie under a point. Most checks
// go through Hit, which turns the topmost collider at a point into its object's name, so
// overlapping boxes can be told apart. Sorting comes from a SpriteRenderer on the same object; a
// collider without one ranks below those that have one. Changes to activity, parents and clips are
// checked without a step in between, so queries must see the state of the moment.
class Physics2DTest : public ::testing::Test {
 protected:
  // A unit box at (x, y), with a sprite renderer of the given sorting when layer is set.
  BoxCollider2D* Box(const char* name, Vec2 at, std::optional<int> layer = std::nullopt, int order = 0) {
    GameObject* o = world.CreateObject(name);
    o->transform.localPosition = {at.x, at.y, 0};
    if (layer) {
      auto* r = o->AddComponent<SpriteRenderer>();
      r->sortingLayer = *layer;
      r->sortingOrder = order;
    }
    return o->AddComponent<BoxCollider2D>();
  }
  // The returned text belongs to the object's name, so compare it before that object is destroyed.
  // A miss gives "none" rather than null, which lets string comparisons cover both results.
  const char* Hit(Vec2 p) {
    Collider2D* c = Physics2D::OverlapPoint(world, p);
    return c ? c->gameObject->name.c_str() : "none";
  }
  World world;
};

TEST_F(Physics2DTest, ShapesFollowOffsetScaleAndRotation) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform.localScale = {2, 2, 1};
  GameObject* boxObject = world.CreateObject("box", parent);
  boxObject->transform.localPosition = {1, 0, 0};  // world (2, 0)
  boxObject->transform.localRotation = 90;
  auto* box = boxObject->AddComponent<BoxCollider2D>(Vec2{2, 0.5f}, Vec2{0.5f, 0});
  // Local box: x in [-0.5, 1.5], y in [-0.25, 0.25]; turned 90 degrees and doubled: x in [1.5, 2.5], y in
  // [-1, 3].
  GameObject* circleObject = world.CreateObject("circle");
  circleObject->transform.localPosition = {-3, 0, 0};
  // An uneven scale keeps the circle round: the larger axis sets the radius to 1.5, and the offset
  // of 1 becomes 3 through the y scale.
  circleObject->transform.localScale = {1, 3, 1};
  auto* circle = circleObject->AddComponent<CircleCollider2D>(0.5f, Vec2{0, 1});
  // Centre (-3, 3), radius 0.5 x 3.

  struct Case {
    Collider2D* collider;
    Vec2 point;
    bool inside;
  };
  // The circle's points lie 0, 1.4, 1.6, 1.45 and 3 units from its centre, so those below 1.5 are
  // inside. The last one is the object's own position, which the offset leaves outside.
  const Case cases[] = {
      {box, {2, 2.9f}, true},      {box, {2, 3.1f}, false},    {box, {2, -0.9f}, true},
      {box, {2, -1.1f}, false},    {box, {2.45f, 0}, true},    {box, {2.6f, 0}, false},
      {box, {2.49f, 2.99f}, true},  // just inside a corner
      {circle, {-3, 3}, true},     {circle, {-1.6f, 3}, true}, {circle, {-3, 1.4f}, false},
      {circle, {-3, 4.45f}, true}, {circle, {-3, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.collider->OverlapPoint(c.point), c.inside)
        << c.collider->gameObject->name << " at " << c.point.x << ", " << c.point.y;
  // The bounds enclose the box after all transforms: 2 x 0.5 is doubled to 4 x 1, and the quarter
  // turn makes it 1 wide and 4 high.
  Bounds b = box->GetBounds();
  EXPECT_NEAR(b.center.x, 2, 1e-5);
  EXPECT_NEAR(b.center.y, 1, 1e-5);
  EXPECT_NEAR(b.size.x, 1, 1e-5);
  EXPECT_NEAR(b.size.y, 4, 1e-5);

  // A scale of zero cannot be inverted to bring the point into the box's own space, so this input
  // needs a defined answer.
  boxObject->transform.localScale = {0, 1, 1};
  EXPECT_FALSE(box->OverlapPoint({2, 0})) << "a squashed box has no area";
}

TEST_F(Physics2DTest, TopmostIsHighestLayerThenOrderThenNewest) {
  struct Case {
    const char* what;
    std::optional<int> layerA;
    int orderA;
    std::optional<int> layerB;
    int orderB;
    const char* expected;
  };
  const Case cases[] = {
      {"layer beats order", SortingLayers::kTiles, 0, SortingLayers::kDefault, 100, "a"},
      {"higher order in one layer", SortingLayers::kTiles, 3, SortingLayers::kTiles, 7, "b"},
      {"a tie goes to the newer object", SortingLayers::kTiles, 2, SortingLayers::kTiles, 2, "b"},
      {"no renderer is below any sorting", std::nullopt, 0, SortingLayers::kBackground, -1000, "b"},
      {"no renderer on either: the newer", std::nullopt, 0, std::nullopt, 0, "b"},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps earlier boxes out of the query. Box a is created before b,
    // which decides the two ties.
    World fresh;
    auto box = [&](const char* name, std::optional<int> layer, int order) {
      GameObject* o = fresh.CreateObject(name);
      if (layer) {
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sortingLayer = *layer;
        r->sortingOrder = order;
      }
      o->AddComponent<BoxCollider2D>();
    };
    box("a", c.layerA, c.orderA);
    box("b", c.layerB, c.orderB);
    Collider2D* hit = Physics2D::OverlapPoint(fresh, {0.1f, 0.1f});
    ASSERT_NE(hit, nullptr) << c.what;
    EXPECT_EQ(hit->gameObject->name, c.expected) << c.what;
  }
}

TEST_F(Physics2DTest, IgnoresInactiveObjectsDisabledCollidersAndDestroyedObjects) {
  auto* under = Box("under", {0, 0}, SortingLayers::kDefault, 0);
  // This box spans x from -0.3 to 0.7 and the other from -0.5 to 0.5, so the point at 0.1 lies in
  // both, and the lower one appears whenever the upper drops out.
  auto* over = Box("over", {0.2f, 0}, SortingLayers::kDefault, 5);
  ASSERT_STREQ(Hit({0.1f, 0}), "over");

  over->SetEnabled(false);
  EXPECT_STREQ(Hit({0.1f, 0}), "under") << "disabled collider";
  over->SetEnabled(true);
  EXPECT_STREQ(Hit({0.1f, 0}), "over") << "enabled again";

  over->gameObject->SetActive(false);
  EXPECT_STREQ(Hit({0.1f, 0}), "under") << "inactive object";
  over->gameObject->SetActive(true);

  GameObject* holder = world.CreateObject("holder");
  over->gameObject->SetParent(holder);
  holder->SetActive(false);
  EXPECT_STREQ(Hit({0.1f, 0}), "under") << "inactive parent";
  holder->SetActive(true);
  EXPECT_STREQ(Hit({0.1f, 0}), "over");

  GameObject* inactiveAtBirth = world.CreateObject("inactive at birth");
  inactiveAtBirth->SetActive(false);
  // The collider is 10 x 10 and would cover (3, 3), which the two unit boxes do not reach. A hit
  // there could only come from this one.
  inactiveAtBirth->AddComponent<BoxCollider2D>(Vec2{10, 10});
  EXPECT_STREQ(Hit({3, 3}), "none") << "never enabled";

  // Destruction counts for queries at once, before the step that follows.
  world.Destroy(over->gameObject);
  EXPECT_STREQ(Hit({0.1f, 0}), "under") << "destroyed this frame";
  world.Step();
  EXPECT_STREQ(Hit({0.1f, 0}), "under");
  under->gameObject->SetActive(false);
  EXPECT_STREQ(Hit({0.1f, 0}), "none");
}

TEST_F(Physics2DTest, OverlapPointAllListsTopmostFirst) {
  Box("middle", {0, 0}, SortingLayers::kTiles, 1);
  Box("bottom", {0.3f, 0});
  // The higher layer wins in spite of the negative order. The box on the foreground layer would
  // come before it but does not contain the point.
  Box("top", {0, 0.3f}, SortingLayers::kEffects, -5);
  Box("elsewhere", {5, 5}, SortingLayers::kForeground, 0);
  std::vector<std::string> names;
  for (auto* c : Physics2D::OverlapPointAll(world, {0.1f, 0.1f})) names.push_back(c->gameObject->name);
  EXPECT_EQ(names, (std::vector<std::string>{"top", "middle", "bottom"}));
  EXPECT_TRUE(Physics2D::OverlapPointAll(world, {-5, -5}).empty());
}

}  // namespace

TEST_F(Physics2DTest, AColliderIsNotHitWhereItsClipHidesIt) {
  BoxCollider2D* tile = Box("tile", {0, 0}, SortingLayers::kTiles);
  BoxCollider2D* under = Box("under", {0, 0}, SortingLayers::kBackground);
  GameObject* board = world.CreateObject("board");
  tile->gameObject->SetParent(board);
  auto* clip = board->AddComponent<SpriteClip>();
  // The area is given as centre and size, so it spans y from -1 to 0, while the tile spans -0.5 to
  // 0.5. The box named under is not below the board, so the clip does not touch it.
  clip->area = {{0, -0.5f}, {2, 1}};  // the tile's lower half
  EXPECT_STREQ(Hit({0, -0.25f}), "tile");
  EXPECT_STREQ(Hit({0, 0.25f}), "under") << "the hidden half lets the press through to what is below";
  EXPECT_EQ(Physics2D::OverlapPointAll(world, {0, 0.25f}), std::vector<Collider2D*>{under});
  clip->SetEnabled(false);
  EXPECT_STREQ(Hit({0, 0.25f}), "tile");
}
