// The memory of many plays: a level's figures keep a few bytes a play (its score, moves left and result)
// while the plays run, not the whole record of each play.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "../board/BoardFixture.h"
#include "sim/Campaign.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace BrixelTest {
namespace {

// The bytes the program holds on the heap now.
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

TEST(SimPlayMemory, APlayKeepsAFewBytesWhileThePlaysRun) {
  LevelLayout def;
  def.rows = {"1 1 2 2", "3 3 4 4", "1 1 2 2"};
  def.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3")";
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 20})";
  const auto level = LevelOf(def);
  const auto config = ConfigurationForRules();
  constexpr int kPlays = 40000;
  const size_t before = LiveHeapBytes();
  std::atomic<size_t> peak{before};
  const auto stats = Brixel::Sim::PlayLevel(level, config, 3, 0, kPlays, 2, {}, [&](int done) {
    if (done % 500 != 0) return;
    const size_t now = LiveHeapBytes();
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  });
  EXPECT_EQ(stats.plays, kPlays);
  const double perPlay = static_cast<double>(peak.load() - before) / kPlays;
  // A score and the moves left (4 bytes each) and the result; the boards in play add a little.
  EXPECT_LT(perPlay, 16) << peak.load() - before << " bytes for " << kPlays << " plays";
}

}  // namespace
}  // namespace BrixelTest
