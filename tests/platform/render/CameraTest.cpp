// Camera conversions between world, screen (bottom-left pixels) and viewport, and the choice of the main
// camera.
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"

using namespace Brixel::Engine;

namespace {

// Checks an orthographic camera against hand-computed points on a 540 x 960 screen, then the rule
// that picks a world's main camera. The fixture puts the camera off the origin, so a conversion
// that forgot its position would fail. Each table row names one point in three spaces and is
// pushed through six conversions, which covers both directions of each pair. All comparisons allow
// an error of 0.001 per component.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetScreenSize(540, 960);
    GameObject* o = world.CreateObject("Main Camera");
    o->tag = Camera::kMainCameraTag;
    // The z of a screen or viewport point is its distance in front of the camera: from z = -10,
    // world z 0 is depth 10 and world z 2 is depth 12.
    o->transform.localPosition = {1, -2, -10};
    camera = o->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 960 px over 10 units: 96 px per unit
  }
  World world;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, ConvertsKnownPointsAndRoundTrips) {
  ASSERT_FLOAT_EQ(camera->PixelsPerUnit(), 96);
  ASSERT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
  struct Case {
    const char* what;
    Vec3 screen, world, viewport;
  };
  // For the upper left pointer, x is 1 + (54 - 270) / 96 = -1.25 and y is -2 + (768 - 480) / 96 =
  // 1. The off-screen row shows that nothing is clamped: its viewport y is 1056 / 960 = 1.1.
  const Case cases[] = {
      {"centre", {270, 480, 10}, {1, -2, 0}, {0.5f, 0.5f, 10}},
      {"bottom-left corner", {0, 0, 10}, {1 - 270.0f / 96, -7, 0}, {0, 0, 10}},
      {"top-right corner", {540, 960, 10}, {1 + 270.0f / 96, 3, 0}, {1, 1, 10}},
      {"a pointer on the upper left", {54, 768, 10}, {1 - 216.0f / 96, 1, 0}, {0.1f, 0.8f, 10}},
      {"off screen", {-96, 1056, 12}, {1 - 366.0f / 96, 4, 2}, {-96.0f / 540, 1.1f, 12}},
  };
  for (const auto& c : cases) {
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, c.what);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, c.what);
    ExpectNear(camera->ScreenToViewportPoint(c.screen), c.viewport, c.what);
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport, c.what);
    ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world, c.what);
    ExpectNear(camera->ViewportToScreenPoint(c.viewport), c.screen, c.what);
  }
}

TEST_F(CameraTest, FollowsItsTransformSizeAndTheScreen) {
  camera->gameObject->transform.localPosition = {0, 0, -10};
  camera->orthographicSize = 2.5f;  // zoomed in: 192 px per unit
  ExpectNear(camera->WorldToScreenPoint({1, 1, 0}), {270 + 192, 480 + 192, 10}, "zoomed");
  // No step runs between the changes and the calls, so the conversions must read the screen size,
  // camera size and transform afresh. Twice the height over the same 5 units gives 384 px per
  // unit.
  world.SetScreenSize(1080, 1920);  // same view on a larger screen
  ExpectNear(camera->WorldToScreenPoint({1, 1, 0}), {540 + 384, 960 + 384, 10}, "resized");
  ExpectNear(camera->ScreenToWorldPoint({540 + 384, 960 + 384, 10}), {1, 1, 0}, "resized back");
}

TEST_F(CameraTest, MainIsTheFirstTaggedEnabledCameraElseTheFirst) {
  EXPECT_EQ(Camera::Main(world), camera);
  EXPECT_EQ(Camera::Main(), camera) << "the current world";

  GameObject* second = world.CreateObject("Second");
  second->tag = Camera::kMainCameraTag;
  auto* secondCamera = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), camera) << "the first created wins";

  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), secondCamera);
  camera->SetEnabled(true);
  // The camera stays enabled and is still the older one, so the tag alone decides against it here.
  camera->gameObject->tag.clear();
  EXPECT_EQ(Camera::Main(world), secondCamera) << "a tagged camera before an untagged one";

  second->SetActive(false);
  EXPECT_EQ(Camera::Main(world), camera) << "no tagged camera left: the first camera";
  camera->gameObject->SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  second->SetActive(true);
  EXPECT_EQ(Camera::Main(world), secondCamera);

  // The first camera is still inactive from above, so once the second is gone there is nothing
  // left to choose.
  world.Destroy(second);
  world.Step();
  EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(CameraWorldsTest, EachWorldHasItsOwnMainCamera) {
  World a;
  GameObject* inA = a.CreateObject("A");
  auto* cameraA = inA->AddComponent<Camera>();
  {
    World b;
    // World a already has a camera at this point; finding none here shows that the lookup does not
    // reach across worlds.
    EXPECT_EQ(Camera::Main(b), nullptr);
    auto* cameraB = b.CreateObject("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(b), cameraB);
    EXPECT_EQ(Camera::Main(a), cameraA);
  }
  // World b has been destroyed with its camera by now, and that must leave the choice in a as it
  // was.
  EXPECT_EQ(Camera::Main(a), cameraA);
}

}  // namespace
