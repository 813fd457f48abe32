// Golden replays through `brixel script`: level + seed + script give a known state, and the run's events.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
// BRIXEL_TEST_DIR is a macro the build has to define as a string, as is BRIXEL_BINARY below.
const fs::path kReplays = fs::path(BRIXEL_TEST_DIR) / "replays";

// A status of -1 means that the program could not be started or did not exit by itself. An exit
// code is 0 to 255, so the two cannot be confused.
struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the built program through the shell and collects its standard output; standard error is
// dropped. The arguments reach the shell unquoted, so paths in them must hold no spaces or shell
// characters.
Outcome RunScript(const std::string& arguments) {
  std::string command = std::string(BRIXEL_BINARY) + " script " + arguments + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  // A line longer than the buffer arrives in pieces of up to 4095 characters, and appending them
  // joins it again.
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
  // Waits for the program to end and returns a wait status, which the macros below turn into the
  // exit code.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// difference in the comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The states a run printed (one JSON object a line) as a golden stores them: a line per field, in the
// program's order, each state after a line naming it. A new field adds a line to each state.
std::vector<std::string> GoldenLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    lines.push_back("state " + std::to_string(++number));
    const auto state = nlohmann::ordered_json::parse(line);
    for (const auto& [key, value] : state.items())
      lines.push_back(nlohmann::ordered_json(key).dump() + ": " + value.dump());
  }
  return lines;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// BRIXEL_UPDATE_REPLAYS=1 writes the goldens from the runs instead of comparing them.
TEST(ScriptReplayTest, GoldenStates) {
  struct Case {
    const char* name;
    int seed;
  };
  // stripes: two groups of five leave a horizontal and a vertical bomb; a lone block costs no move.
  // overlays: ice and double ice break layer by layer; breaking two ice layers wins the timed level.
  // win: level 1 won with the first tap unlocks level 2.
  for (const Case& c : {Case{"stripes", 4}, Case{"overlays", 4}, Case{"win", 1}}) {
    std::string level = (kReplays / (std::string(c.name) + ".json")).string();
    std::string script = (kReplays / (std::string(c.name) + ".txt")).string();
    Outcome run = RunScript("--level " + level + " --seed " + std::to_string(c.seed) + " " + script);
    ASSERT_EQ(run.status, 0) << c.name;
    const fs::path golden = kReplays / (std::string(c.name) + ".golden");
    const std::vector<std::string> got = GoldenLines(run.out);
    if (std::getenv("BRIXEL_UPDATE_REPLAYS")) {
      std::ofstream file(golden);
      for (const auto& line : got) file << line << '\n';
      continue;
    }
    const std::vector<std::string> want = ReadLines(golden);
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
      const std::string printed = i < got.size() ? got[i] : "(no line)";
      const std::string stored = i < want.size() ? want[i] : "(no line)";
      EXPECT_EQ(printed, stored) << golden.string() << ":" << i + 1;
    }
  }
}

TEST(ScriptReplayTest, SameSeedSameRunOtherSeedOtherRefills) {
  std::string args =
      "--level " + (kReplays / "stripes.json").string() + " " + (kReplays / "stripes.txt").string();
  Outcome a = RunScript("--seed 9 " + args), b = RunScript("--seed 9 " + args),
          c = RunScript("--seed 10 " + args);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out) << "refills are drawn from the seed";
}

TEST(ScriptReplayTest, EventsFileHoldsTheScreenViewAndBannerRequest) {
  const BrixelTest::TempFolder temp("brixel-script-events");
  const fs::path events = temp.path / "events.jsonl";
  std::ofstream(events) << "stale line from an earlier run\n";
  Outcome run = RunScript("--level " + (kReplays / "win.json").string() + " --events " + events.string() +
                          " " + (kReplays / "win.txt").string());
  ASSERT_EQ(run.status, 0);
  std::string text = ReadFile(events);
  EXPECT_EQ(text.find("stale"), std::string::npos) << "a run's file holds that run only";
  EXPECT_NE(text.find(R"({"event":"screen_view","params":{"screen_name":"scene_game"}})"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("event":"track_show_ad","params":{"ad_format":"banner","category":"scene_game")"),
            std::string::npos)
      << text;
}

TEST(ScriptReplayTest, LoadAndScriptErrors) {
  const BrixelTest::TempFolder temp("brixel-script-errors");
  const fs::path bad = temp.path / "level.json";
  std::ofstream(bad)
      << R"({"id": 3, "width": 1, "height": 1, "tiles": [{"$type": "Brixel.Game.Common.Nope"}]})";
  const fs::path badConfig = temp.path / "config.json";
  std::ofstream(badConfig) << R"({"maxLives": "five"})";
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"--level " + bad.string() + " /dev/null", 2},
      {"--level /no/such/level.json /dev/null", 2},
      {"--level " + (kReplays / "win.json").string() + " --config " + badConfig.string() + " /dev/null", 2},
      {"--level " + (kReplays / "win.json").string() + " " + (kReplays / "win.json").string(), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.arguments).status, c.status) << c.arguments;
}

}  // namespace
