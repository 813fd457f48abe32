// Fuzz target: a shard file of `brixel sim` (a tampered one, mostly) through the merge's reader
// (Sim::ReadShard), and merges of what it reads: alone, which must give the whole run, and given twice, which
// must fail.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>

#include "FuzzCheck.h"
#include "sim/Shards.h"

using namespace Brixel::Sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const Shard shard = ReadShard(text, "shard.json");
    BrixelFuzz::Check(!shard.levels.empty(), "a shard without levels was read");
    for (const LevelStats& level : shard.levels) {
      BrixelFuzz::Check(
          level.firstPlay >= 0 && level.plays >= 0 && level.firstPlay + level.plays <= shard.head.runs,
          "plays outside the runs were read");
      BrixelFuzz::Check(std::accumulate(level.stars.begin(), level.stars.end(), 0) == level.plays,
                        "stars that do not add up to the plays were read");
      BrixelFuzz::Check(level.scores.size() == static_cast<size_t>(level.plays) &&
                            level.limitLeft.size() == level.scores.size() &&
                            level.won.size() == level.scores.size(),
                        "per-play lists of the wrong length were read");
    }
    try {
      const auto [head, merged] = MergeShards({shard});
      for (const LevelStats& level : merged)
        BrixelFuzz::Check(level.firstPlay == 0 && level.plays == head.runs,
                          "a merge that is not the whole run");
    } catch (const std::invalid_argument& e) {
      BrixelFuzz::CheckMessage(e.what());
    }
    try {
      MergeShards({shard, shard});
      BrixelFuzz::Broken("a shard given twice merged");
    } catch (const std::invalid_argument& e) {
      BrixelFuzz::CheckMessage(e.what());
    }
  } catch (const std::invalid_argument& e) {
    BrixelFuzz::CheckMessage(e.what());
  }
  return 0;
}
