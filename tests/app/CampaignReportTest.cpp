// The campaign report (docs/campaign.md, written by scripts/campaign.sh) against fresh sims: a few levels
// are played again with the report's runs and seed, and every figure must stay inside the report's own
// interval. A level or star score changed without regenerating the report fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunBrixel.h"
#include "TempFolder.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using BrixelTest::Outcome;
using BrixelTest::RunBrixel;

const fs::path kRoot = fs::path(BRIXEL_TEST_DIR).parent_path().parent_path();

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Figures {
  double pass = 0, low = 0, high = 0;
  std::vector<int> stars;
};

// One bot's columns of a level's row: "0.55 [0.53, 0.57] | 952/196/295/557".
struct Row {
  Figures greedy, search;
  // The share of the search bot's wins that earn three stars, and the median share of the limit left at
  // its wins; -1 when it won none.
  double searchThreeOfWins = -1, searchLimitLeft = -1;
};

std::vector<int> ParseStars(const std::string& text) {
  std::vector<int> stars;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '/')) stars.push_back(std::stoi(part));
  return stars;
}

// "0.55 [0.53, 0.57]"; false when the cell is not a pass rate with its interval.
bool ParsePass(const std::string& cell, Figures& figures) {
  char end = 0;
  return std::sscanf(cell.c_str(), " %lf [%lf, %lf %c", &figures.pass, &figures.low, &figures.high, &end) ==
             4 &&
         end == ']';
}

// The rows of the report's table, by level: the cells between '|'s.
std::map<int, Row> ParseReport(const std::string& text) {
  std::map<int, Row> rows;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
    if (cells.size() < 12 || !cells[0].empty()) continue;
    int level = 0;
    char extra = 0;
    if (std::sscanf(cells[1].c_str(), " %d %c", &level, &extra) != 1) continue;
    Row r;
    if (!ParsePass(cells[6], r.greedy) || !ParsePass(cells[8], r.search)) continue;
    r.greedy.stars = ParseStars(cells[7]);
    r.search.stars = ParseStars(cells[9]);
    if (cells[10].find('-') == std::string::npos) r.searchThreeOfWins = std::stod(cells[10]);
    if (cells[11].find('-') == std::string::npos) r.searchLimitLeft = std::stod(cells[11]);
    rows[level] = r;
  }
  return rows;
}

// The number a line "NAME=digits" of the script sets; -1 when it has no such line.
int ScriptSetting(const std::string& script, const std::string& name) {
  const std::string start = "\n" + name + "=";
  const auto at = script.find(start);
  if (at == std::string::npos) return -1;
  const auto digits = at + start.size();
  const auto end = script.find_first_not_of("0123456789", digits);
  if (end == digits || end == std::string::npos || script[end] != '\n') return -1;
  return std::stoi(script.substr(digits, end - digits));
}

class CampaignReport : public ::testing::Test {
 protected:
  // Plays the levels again and compares each with its row of the report.
  void Compare(const std::string& bot, int runs, int seed, const std::vector<int>& levels,
               const std::map<int, Row>& report) {
    for (int level : levels) {
      SCOPED_TRACE(bot + " on level " + std::to_string(level));
      ASSERT_TRUE(report.count(level)) << "the report has no row for the level";
      const Figures& committed = bot == "greedy" ? report.at(level).greedy : report.at(level).search;
      const std::string out = (dir / (bot + std::to_string(level) + ".json")).string();
      const std::string path = (kRoot / "assets" / "Levels" / (std::to_string(level) + ".json")).string();
      Outcome run = RunBrixel("sim --level " + path + " --bot " + bot + " --runs " + std::to_string(runs) +
                              " --seed " + std::to_string(seed) + " --jobs 2 --out " + out);
      ASSERT_EQ(run.status, 0) << run.output;
      const auto figures = nlohmann::json::parse(ReadAll(out)).at("levels").at(0);
      const double pass = figures.at("passRate").get<double>();
      EXPECT_GE(pass, committed.low) << "pass rate " << pass << ", the report says " << committed.pass;
      EXPECT_LE(pass, committed.high) << "pass rate " << pass << ", the report says " << committed.pass;
      // A star count may move by as many plays as the pass rate's interval is wide.
      const double slack = (committed.high - committed.low) * runs;
      const auto stars = figures.at("stars").get<std::vector<int>>();
      ASSERT_EQ(committed.stars.size(), stars.size());
      for (size_t s = 0; s < stars.size(); ++s)
        EXPECT_LE(std::abs(stars[s] - committed.stars[s]), slack)
            << s << " stars: " << stars[s] << " plays, the report says " << committed.stars[s];
    }
  }
  TempFolder temp{"brixel-campaign"};
  const fs::path dir = temp.path;
};

TEST_F(CampaignReport, FreshSimsOfSomeLevelsMatchTheCommittedFigures) {
  const std::string script = ReadAll(kRoot / "scripts" / "campaign.sh");
  const int greedyRuns = ScriptSetting(script, "greedy_runs");
  const int searchRuns = ScriptSetting(script, "search_runs");
  const int seed = ScriptSetting(script, "seed");
  ASSERT_GT(greedyRuns, 0);
  ASSERT_GT(searchRuns, 0);
  ASSERT_GE(seed, 0);

  const auto report = ParseReport(ReadAll(kRoot / "docs" / "campaign.md"));
  int levels = 0;
  while (fs::exists(kRoot / "assets" / "Levels" / (std::to_string(levels + 1) + ".json"))) ++levels;
  ASSERT_EQ(static_cast<int>(report.size()), levels) << "a row for every shipped level";

  // The greedy bot is fast: the whole campaign. The search bot: the first level, a breather and the last.
  std::vector<int> all;
  for (int level = 1; level <= levels; ++level) all.push_back(level);
  Compare("greedy", greedyRuns, seed, all, report);
  Compare("search", searchRuns, seed, {1, 16, levels}, report);
}

// The campaign's design, as the committed figures show it: the greedy bot's pass rate falls from at least
// 0.9 on the first five levels to 0.3-0.5 on the last, never rising more than a breather's step; the search
// bot wins every level at least 60% of the time, earns three stars in at least a tenth of its wins, and
// wins with at most half of the limit left (a level it wins with most of it left is too loose for it).
TEST(CampaignDesign, TheCommittedFiguresFollowTheCurve) {
  const auto report = ParseReport(ReadAll(kRoot / "docs" / "campaign.md"));
  ASSERT_GE(report.size(), 6u);
  constexpr double kBreatherStep = 0.25;
  double previous = 1;
  for (const auto& [level, row] : report) {
    SCOPED_TRACE("level " + std::to_string(level));
    if (level <= 5) {
      EXPECT_GE(row.greedy.pass, 0.9);
    }
    EXPECT_LE(row.greedy.pass - previous, kBreatherStep);
    previous = row.greedy.pass;
    EXPECT_GE(row.search.pass, 0.6);
    EXPECT_GE(row.searchThreeOfWins, 0.1);
    EXPECT_LE(row.searchLimitLeft, 0.5);
  }
  const Row& last = report.rbegin()->second;
  EXPECT_GE(last.greedy.pass, 0.3);
  EXPECT_LE(last.greedy.pass, 0.5);
}

// The score bar places a star at its score's share of score3: neighbouring stars of every shipped level stay
// a fifth of the bar apart (the star scores are rounded to tens), so that they never touch.
TEST(CampaignDesign, TheStarsOfEveryLevelStandApartOnTheBar) {
  int levels = 0;
  for (int n = 1; fs::exists(kRoot / "assets" / "Levels" / (std::to_string(n) + ".json")); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    ++levels;
    const auto level =
        nlohmann::json::parse(ReadAll(kRoot / "assets" / "Levels" / (std::to_string(n) + ".json")));
    const double score1 = level.at("score1").get<int>(), score2 = level.at("score2").get<int>(),
                 score3 = level.at("score3").get<int>();
    const double gap = 0.2 * score3 - 10;
    EXPECT_GE(score2 - score1, gap) << score1 << "/" << score2 << "/" << score3;
    EXPECT_GE(score3 - score2, gap) << score1 << "/" << score2 << "/" << score3;
  }
  EXPECT_GT(levels, 0);
}

}  // namespace
