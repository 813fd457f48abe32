// brixel sim: many plays of levels by a bot on the board model, and the merge of shards of such runs.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Brixel::App {

struct SimOptions {
  std::string level = "all";  // a level number, a level file, or all shipped levels
  std::string configPath;
  int runs = 2000;
  std::string bot = "greedy";
  uint64_t seed = 1;
  int jobs = 0;       // 0: every core
  std::string shard;  // "I/N", 1-based
  int continues = 0;
  double thinkTime = 1.5;
  std::string outPath;    // .json or .csv
  std::string plotPath;   // .png or .svg
  std::string recordDir;  // a script of `brixel script` per play
  // merge: the shard files to join.
  std::vector<std::string> mergeInputs;
};

void AddSimOptions(CLI::App& sim, CLI::App& merge, SimOptions& options);
// Exit status: 0 done, 2 bad input (a level, the configuration, an option, a shard file), an output that
// cannot be written, or figures that need more memory than is left.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);
int RunSimMerge(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Brixel::App
