// The canvas scale factor for screens of the reference size and of other shapes, and the canvas size it
// gives.
#include <cmath>

#include "UiTestKit.h"

using namespace Brixel::Engine;
using namespace Brixel::Engine::Testing;

namespace {

struct ScaleCase {
  float width, height, match;
  CanvasScaler::ScreenMatchMode mode;
  float expected;
};

TEST(CanvasScalerTest, FactorBlendsTheWidthAndHeightRatiosInLogSpace) {
  using M = CanvasScaler::ScreenMatchMode;
  const ScaleCase cases[] = {
      {540, 960, 0, M::MatchWidthOrHeight, 1},
      {540, 960, 1, M::MatchWidthOrHeight, 1},
      {540, 960, 0.5f, M::MatchWidthOrHeight, 1},
      {1080, 960, 0, M::MatchWidthOrHeight, 2},  // twice as wide: width decides
      {1080, 960, 1, M::MatchWidthOrHeight, 1},  // height decides
      {1080, 960, 0.5f, M::MatchWidthOrHeight, std::sqrt(2.0f)},
      {1080, 480, 0.5f, M::MatchWidthOrHeight, 1},  // 2 and 1/2 cancel out
      {1080, 1920, 0.3f, M::MatchWidthOrHeight, 2},
      {1080, 960, 0, M::Expand, 1},
      {1080, 960, 0, M::Shrink, 2},
  };
  CanvasScaler scaler;
  scaler.referenceResolution = {540, 960};
  for (const auto& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    scaler.screenMatchMode = c.mode;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.width, c.height), c.expected, 1e-5f)
        << c.width << "x" << c.height << " match " << c.match;
  }
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1080, 960), 1.5f);
}

class CanvasSizeTest : public UiTest {};

TEST_F(CanvasSizeTest, CanvasRectangleIsTheScreenDividedByTheFactor) {
  world.SetScreenSize(1080, 960);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
  EXPECT_EQ(canvas->Size(), (Vec2{1080, 960}));
  scaler->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
  EXPECT_EQ(canvas->Size(), (Vec2{540, 480}));
  // A disabled scaler leaves the canvas's own factor.
  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
}

}  // namespace
