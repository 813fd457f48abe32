// The files of the shards of one sim run, read strictly and joined: every figure in its range and agreeing
// with the plays, and the shards' plays covering each level's runs exactly once. Errors name the file and
// the field.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/Campaign.h"

namespace Brixel::Sim {

// What was asked of a run: the same in every shard of it.
struct RunHead {
  std::string bot;
  uint64_t seed = 0;
  int runs = 0;
  int continues = 0;
};

struct Shard {
  std::string name;  // the file, for errors
  RunHead head;
  std::vector<LevelStats> levels;
};

// The bounds a shard's head must keep: those of the sim's own options.
inline constexpr int kMaxShardRuns = 10'000'000;
inline constexpr int kMaxShardContinues = 100;

// A shard file's text as `brixel sim --out FILE.json` writes it. Throws std::invalid_argument
// "NAME: levels[2].scores[5]: ..." when it is not one: not JSON, a member missing, unknown or of the wrong
// type, a figure out of its range, or a figure that the shard's own plays do not give.
Shard ReadShard(const std::string& text, const std::string& name);

// One level's entry of a report (as ToJson writes it), read as strictly as a shard's levels are, against the
// run's head; errors name the file `name` and the entry.
LevelStats ReadLevelEntry(const nlohmann::json& entry, const RunHead& head, const std::string& name);

// The shards joined into one run, each level's plays in order, the levels in the order they first come.
// Throws std::invalid_argument when the shards' heads differ, or when a level's plays are not exactly those
// from 0 to the runs, each in one shard (a shard missing, or given twice).
std::pair<RunHead, std::vector<LevelStats>> MergeShards(std::vector<Shard> shards);

}  // namespace Brixel::Sim
