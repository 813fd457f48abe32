// The four-lane arithmetic of the particle bursts: sine and cosine in turns against the library's, and the
// lanes' random streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

#include "platform/engine/Lanes.h"

using namespace Brixel::Engine::Lanes;

namespace {

// Largest gap between SinCosTurns and the exact sin / cos of the same float angle, four angles at a time.
double WorstError(const std::vector<float>& turns) {
  double worst = 0;
  for (size_t i = 0; i < turns.size(); i += 4) {
    F4 in{};
    for (size_t l = 0; l < 4; ++l) in[l] = turns[std::min(i + l, turns.size() - 1)];
    const SinCos4 v = SinCosTurns(in);
    for (size_t l = 0; l < 4; ++l) {
      const double radians = 2 * std::numbers::pi * static_cast<double>(in[l]);
      worst = std::fmax(worst, std::fabs(v.sin[l] - std::sin(radians)));
      worst = std::fmax(worst, std::fabs(v.cos[l] - std::cos(radians)));
    }
  }
  return worst;
}

std::vector<float> Sweep(double from, double to, int samples) {
  std::vector<float> out;
  for (int i = 0; i <= samples; ++i) out.push_back(static_cast<float>(from + (to - from) * i / samples));
  return out;
}

TEST(LanesTest, SinCosMatchesTheLibraryOverTheWholeRangeOfTurns) {
  // The reduction is exact in float, so large angles are as good as small ones.
  for (const auto& [from, to] : {std::pair{-1.0, 1.0}, {-1e3, 1e3}, {-1048575.0, 1048575.0}})
    EXPECT_LE(WorstError(Sweep(from, to, 200001)), 2e-7) << "turns " << from << " to " << to;
}

TEST(LanesTest, SinCosIsExactEnoughWhereTheQuarterTurnChanges) {
  // Rounding to the nearest quarter switches quadrant at the eighths, where the polynomials reach the ends
  // of their interval; each quadrant also picks its own signs and swap.
  std::vector<float> turns;
  for (int k = -40; k <= 40; ++k) {
    float t = static_cast<float>(k) / 8;
    for (int step = 0; step < 4; ++step) {
      turns.push_back(t);
      turns.push_back(-t);
      t = std::nextafter(t, std::numeric_limits<float>::infinity());
    }
  }
  EXPECT_LE(WorstError(turns), 2e-7);

  const SinCos4 v = SinCosTurns(F4{0, 0.25f, 0.5f, -0.25f});
  const float sines[] = {0, 1, 0, -1}, cosines[] = {1, 0, -1, 0};
  for (int l = 0; l < 4; ++l) {
    EXPECT_NEAR(v.sin[l], sines[l], 1e-7) << l;
    EXPECT_NEAR(v.cos[l], cosines[l], 1e-7) << l;
  }
  EXPECT_EQ(v.sin[0], 0);
  EXPECT_EQ(v.cos[0], 1);
}

// Marsaglia's xorshift32, one lane at a time.
uint32_t XorshiftStep(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

TEST(LanesTest, EachLaneIsItsOwnXorshiftStreamSeededByTheKey) {
  for (uint32_t key : {0u, 1u, 0xFFFFFFFFu, 0x9E3779B9u}) {
    SCOPED_TRACE(key);
    Xorshift4 lanes(key);
    uint32_t reference[4];
    std::set<uint32_t> seeds;
    for (int l = 0; l < 4; ++l) {
      reference[l] = lanes.state[l];
      EXPECT_NE(reference[l], 0u) << "a zero state would stay zero";
      seeds.insert(reference[l]);
    }
    EXPECT_EQ(seeds.size(), 4u) << "the four lanes start apart";
    for (int step = 0; step < 1000; ++step) {
      const U4 out = lanes.Next();
      for (int l = 0; l < 4; ++l) ASSERT_EQ(out[l], XorshiftStep(reference[l])) << "lane " << l;
    }
  }
  EXPECT_NE(Xorshift4(7).state[0], Xorshift4(8).state[0]) << "another key, other streams";
}

TEST(LanesTest, HashSpreadsNeighbouringInputsAndTop24IsExact) {
  // Neighbouring inputs flip about half of the output bits.
  double flipped = 0;
  constexpr int kInputs = 4096;
  for (uint32_t i = 0; i < kInputs; i += 4) {
    const U4 a = Hash(U4{i, i + 1, i + 2, i + 3}), b = Hash(U4{i + 1, i + 2, i + 3, i + 4});
    for (int l = 0; l < 4; ++l) flipped += __builtin_popcount(a[l] ^ b[l]);
  }
  EXPECT_NEAR(flipped / kInputs, 16, 0.5);

  const F4 top = Top24(U4{0, 0xFFu, 0xFFFFFFFFu, 0x80000000u});
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[1], 0) << "the low eight bits are dropped";
  EXPECT_EQ(top[2], kTop24 - 1);
  EXPECT_EQ(top[3], kTop24 / 2);
}

}  // namespace
