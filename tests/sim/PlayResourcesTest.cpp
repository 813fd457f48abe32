// What many plays take of the machine: a level's figures keep a few bytes a play (its score, moves left and
// result) while the plays run, not the whole record of each play; and when threads cannot be had, the plays
// go to the threads that started.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../board/BoardFixture.h"
#include "HeapBytes.h"
#include "SimLevels.h"
#include "sim/Campaign.h"

namespace BrixelTest {
namespace {

// The address space this process has mapped, from the kernel.
rlim_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  return 0;
}

TEST(SimPlayMemory, APlayKeepsAFewBytesWhileThePlaysRun) {
  const auto level = LevelOf(Unlosable());
  const auto config = ConfigurationForRules();
  constexpr int kPlays = 40000;
  const size_t before = HeapBytes();
  std::atomic<size_t> peak{before};
  const auto stats = Brixel::Sim::PlayLevel(level, config, 3, 0, kPlays, 2, {}, [&](int done) {
    if (done % 500 != 0) return;
    const size_t now = HeapBytes();
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  });
  EXPECT_EQ(stats.plays, kPlays);
  const double perPlay = static_cast<double>(peak.load() - before) / kPlays;
  // A score and the moves left (4 bytes each) and the result; the boards in play add a little.
  EXPECT_LT(perPlay, 16) << peak.load() - before << " bytes for " << kPlays << " plays";
}

// The address space is limited to a little more than is mapped: a thread's stack (8 MB) soon finds no room.
TEST(SimPlayThreadsDeathTest, ThreadsThatCannotStartLeaveTheirPlaysToTheOthers) {
  const auto level = LevelOf(Unlosable());
  const auto config = ConfigurationForRules();
  const std::string alone =
      Brixel::Sim::ToJson(Brixel::Sim::PlayLevel(level, config, 5, 0, 300, 1, {})).dump();
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = MappedBytes() + (64 << 20);
        setrlimit(RLIMIT_AS, &limit);
        const auto many = Brixel::Sim::PlayLevel(level, config, 5, 0, 300, 64, {});
        std::exit(Brixel::Sim::ToJson(many).dump() == alone ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace BrixelTest
