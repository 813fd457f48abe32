// The inline sine and cosine against the library's, across angles of every size and sign.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/engine/Math.h"

using Brixel::Engine::SinCos;
using Brixel::Engine::SinCosOf;

namespace {

// Largest gap between SinCosOf and the exact sin / cos of the same float angle.
double WorstError(const std::vector<float>& angles) {
  double worst = 0;
  for (float a : angles) {
    const SinCos v = SinCosOf(a);
    worst = std::fmax(worst, std::fabs(v.sin - std::sin(static_cast<double>(a))));
    worst = std::fmax(worst, std::fabs(v.cos - std::cos(static_cast<double>(a))));
  }
  return worst;
}

std::vector<float> Sweep(double from, double to, int samples) {
  std::vector<float> out;
  for (int i = 0; i <= samples; ++i) out.push_back(static_cast<float>(from + (to - from) * i / samples));
  return out;
}

TEST(MathTest, SinCosMatchesTheLibraryOverEveryRangeOfAngles) {
  struct Case {
    double from, to, tolerance;
  };
  // Up to 1e7 the float rounding of the result is the only error left; the largest angles of the fast
  // range lose a little to the reduction.
  const Case cases[] = {
      {-2 * std::numbers::pi, 2 * std::numbers::pi, 1e-7},
      {-1e3, 1e3, 1e-7},
      {-1e7, 1e7, 1e-7},
      {-1.6e9, 1.6e9, 4e-7},
  };
  for (const Case& c : cases)
    EXPECT_LE(WorstError(Sweep(c.from, c.to, 200001)), c.tolerance) << "angles " << c.from << " to " << c.to;
}

TEST(MathTest, SinCosIsExactEnoughWhereTheQuarterTurnChanges) {
  // The reduction rounds to the nearest quarter turn, so the eighth turns are where it switches quadrant and
  // the polynomials reach the ends of their interval.
  std::vector<float> angles;
  for (int k = -40; k <= 40; ++k) {
    float a = static_cast<float>(k * std::numbers::pi / 4);
    for (int step = 0; step < 4; ++step) {
      angles.push_back(a);
      angles.push_back(-a);
      a = std::nextafter(a, std::numeric_limits<float>::infinity());
    }
  }
  EXPECT_LE(WorstError(angles), 1e-7);

  EXPECT_EQ(SinCosOf(0).sin, 0);
  EXPECT_EQ(SinCosOf(0).cos, 1);
  EXPECT_EQ(SinCosOf(-0.0f).cos, 1);
}

TEST(MathTest, SinCosOfHugeOrInvalidAnglesFollowsTheLibrary) {
  for (float a : {1e10f, -3e12f, 1e30f, -std::numeric_limits<float>::max()}) {
    const SinCos v = SinCosOf(a);
    EXPECT_NEAR(v.sin, std::sin(static_cast<double>(a)), 1e-7) << a;
    EXPECT_NEAR(v.cos, std::cos(static_cast<double>(a)), 1e-7) << a;
  }
  for (float a : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    EXPECT_TRUE(std::isnan(SinCosOf(a).sin)) << a;
    EXPECT_TRUE(std::isnan(SinCosOf(a).cos)) << a;
  }
}

}  // namespace
