// Golden replays through `brixel script`: level + seed + script give a known state, and the run's events.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kReplays = fs::path(BRIXEL_TEST_DIR) / "replays";

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome RunScript(const std::string& arguments) {
  std::string command = std::string(BRIXEL_BINARY) + " script " + arguments + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ScriptReplayTest, GoldenFinalStates) {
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
    EXPECT_EQ(run.out, ReadFile(kReplays / (std::string(c.name) + ".golden.jsonl"))) << c.name;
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
  fs::path events = fs::temp_directory_path() / "brixel-script-events.jsonl";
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
  fs::remove(events);
}

TEST(ScriptReplayTest, LoadAndScriptErrors) {
  fs::path bad = fs::temp_directory_path() / "brixel-bad-level.json";
  std::ofstream(bad)
      << R"({"id": 3, "width": 1, "height": 1, "tiles": [{"$type": "Brixel.Game.Common.Nope"}]})";
  fs::path badConfig = fs::temp_directory_path() / "brixel-bad-config.json";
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
  fs::remove(bad);
  fs::remove(badConfig);
}

}  // namespace
