// brixel check: each rule caught on a small broken file, one line per problem, and the shipped campaign
// passing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "LevelLayout.h"
#include "RunBrixel.h"
#include "TempFolder.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using BrixelTest::LevelLayout;
using BrixelTest::Outcome;
using BrixelTest::RunBrixel;

// Runs the built program's check command on small files written to a temporary folder and compares
// exit status and printed lines with what each rule should say. Each level starts from Sound(),
// which breaks no rule, and gets a change or two, so a reported line can be traced to that change.
// The configuration cases do the same from the shipped file. Status 1 stands for problems found;
// status 0 with empty output stands for none.
class CheckCommand : public ::testing::Test {
 protected:
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the program gets the path. Writing a name again replaces the earlier file.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  TempFolder temp{"brixel-check"};
  // Initialised from temp, so it has to stay declared after it.
  const fs::path dir = temp.path;
};

// A level every rule accepts: pairs to play, a reachable goal, rising stars.
LevelLayout Sound() {
  LevelLayout def;
  def.rows = {"1 1 2 2", "3 3 4 4", "R R R R"};
  def.colors = R"("ColorBlock1", "ColorBlock2")";
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 10})";
  return def;
}

TEST_F(CheckCommand, EachRuleIsCaughtOnASmallBrokenFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* mentions;
  };
  // Every call changes a fresh Sound(), so no case inherits the change of another.
  auto with = [](auto change) {
    LevelLayout def = Sound();
    change(def);
    return BrixelTest::LevelJson(def);
  };
  // The first text is written by hand because with() can only produce complete JSON.
  const Case cases[] = {
      {"cut short", R"({"id": 1, "width": 4)", "1.json"},
      {"a collect goal of a colour that never comes", with([](LevelLayout& d) {
         d.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block9", "amount": 3})";
       }),
       "goals[0]: asks for 3 Block9, which is not in availableColors"},
      {"collectables that never come", with([](LevelLayout& d) {
         // The row places one K1 and the goal asks for 2. The rest would have to arrive during
         // play, which the chance of 0 rules out.
         d.rows[2] = "K1 R R R";
         d.goals =
             R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 2})";
       }),
       "collectableChance is 0"},
      {"more overlays asked than the board holds", with([](LevelLayout& d) {
         // 1/I counts as 1 and 2/I2 as 2, so the board holds 3, one short of the 4 asked for.
         d.rows[0] = "1/I 1 2/I2 2";
         d.goals = R"({"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": "Ice", "amount": 4})";
       }),
       "goals[0]: asks for 4 Ice but the board holds only 3"},
      {"stars that do not rise", with([](LevelLayout& d) {
         // Both scores are set because the expected line quotes both.
         d.score1 = 300;
         d.score2 = 200;
       }),
       "score2: is 200, not above score1 (300)"},
      {"a board too wide to tap", with([](LevelLayout& d) { d.rows = {"1 1 2 2 3 3 4 4 5 5 6 6 7 7"}; }),
       "below the 40 px a tap needs"},
      {"no playable group", with([](LevelLayout& d) {
         // No two equal numbers touch along a row or a column, so every one of the 20 deals fails.
         d.rows = {"1 2 1 2", "2 1 2 1"};
       }),
       "starts without a playable group in 20 of 20 deals"},
      {"a limit of 0", with([](LevelLayout& d) { d.limit = 0; }), "limit"},
  };
  for (const Case& c : cases) {
    // The name stays 1.json because a level's id is checked against its file name; another name
    // would add a problem of its own.
    const std::string file = Write("1.json", c.text);
    Outcome run = RunBrixel("check " + file);
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.name << "\n" << run.output;
    // rfind with position 0 matches only at the very start, so this asks for the full path as a
    // prefix.
    EXPECT_EQ(run.output.rfind(file, 0), 0u) << c.name << ": a line starts with the file\n" << run.output;
  }
  // The control: the unchanged level passes, so the failures above come from the changes.
  Outcome sound = RunBrixel("check " + Write("1.json", BrixelTest::LevelJson(Sound())));
  EXPECT_EQ(sound.status, 0) << sound.output;
  EXPECT_EQ(sound.output, "");
}

TEST_F(CheckCommand, NumbersThatDisagreeOrLeaveAGapAndOneLinePerProblem) {
  LevelLayout one = Sound(), three = Sound();
  three.id = 3;
  three.score2 = 50;  // below score1: one more problem in another file
  const std::string a = Write("1.json", BrixelTest::LevelJson(one));
  const std::string b = Write("3.json", BrixelTest::LevelJson(three));
  // This file is already in the folder when the next run checks the other two, yet it adds no line
  // there: only the files named are looked at.
  const std::string misnamed = Write("7.json", BrixelTest::LevelJson(one));
  Outcome run = RunBrixel("check " + a + " " + b);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("level 2 is missing"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("3.json: score2"), std::string::npos) << run.output;
  // Exactly two lines: the gap at level 2 and the score2 of level 3.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
  Outcome named = RunBrixel("check " + misnamed);
  EXPECT_NE(named.output.find("id: is 1 but the file is named 7.json"), std::string::npos) << named.output;
  Outcome config = RunBrixel("check " + Write("game_configuration.json", "{\"maxLives\": \"five\"}"));
  EXPECT_EQ(config.status, 1);
  EXPECT_NE(config.output.find("maxLives"), std::string::npos) << config.output;
}

// The shipped configuration with one member changed, under a name that says nothing of what it is.
TEST_F(CheckCommand, AConfigurationIsKnownByItsContentAndKeptToTheDesignRules) {
  std::ifstream in(fs::path(BRIXEL_TEST_DIR).parent_path().parent_path() / "assets" /
                   "game_configuration.json");
  const auto shipped = nlohmann::json::parse(in);
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* line;  // what follows "FILE: "
  };
  // The last two cases lean on shipped values: 5 for the line bombs and 7 for the dynamite.
  // Changing those in the configuration means changing these cases too.
  const Case cases[] = {
      {"/maxLives", 0, "maxLives: is 0: a level costs a life to start, so none could ever start"},
      {"/timeToNextLife", 0, "timeToNextLife: is 0: a life must take at least a second to come back"},
      {"/livesRefillCost", 0, "livesRefillCost: is 0: a price must be at least 1 coin"},
      {"/extraMovesCost", 0, "extraMovesCost: is 0: a price must be at least 1 coin"},
      {"/extraTimeCost", 0, "extraTimeCost: is 0: a price must be at least 1 coin"},
      {"/ingameBoosterCost/Dynamite", 0, "ingameBoosterCost.Dynamite: is 0: a price must be at least 1 coin"},
      {"/numExtraMoves", 0, "numExtraMoves: is 0: a bought continue must give at least 1 move"},
      {"/numExtraTime", 0, "numExtraTime: is 0: a bought continue must give at least 1 second"},
      {"/ingameBoosterAmount/ColorBomb", 0,
       "ingameBoosterAmount.ColorBomb: is 0: a bought booster must give at least 1"},
      {"/rewardedAdCoins", 0, "rewardedAdCoins: is 0: a watched ad must pay at least 1 coin"},
      {"/boosterNeededMatches/VerticalBomb", 2,
       "boosterNeededMatches.VerticalBomb: is 2: a group of 2 is the smallest, so every tap would leave a "
       "booster"},
      {"/boosterNeededMatches/Dynamite", 5,
       "boosterNeededMatches.Dynamite: is 5, not above the line bombs' 5"},
      {"/boosterNeededMatches/ColorBomb", 7,
       "boosterNeededMatches.ColorBomb: is 7, not above the dynamite's 7"},
  };
  for (const Case& c : cases) {
    nlohmann::json config = shipped;
    // The pointer must name an existing member: a misspelt last part would add a new one and leave
    // the shipped value as it was.
    config[nlohmann::json::json_pointer(c.pointer)] = c.value;
    const std::string file = Write("settings.json", config.dump());
    Outcome run = RunBrixel("check " + file);
    EXPECT_EQ(run.status, 1) << c.pointer << "\n" << run.output;
    // The whole output is compared, so each value may break just one rule.
    EXPECT_EQ(run.output, file + ": " + c.line + "\n") << c.pointer;
  }
  EXPECT_EQ(RunBrixel("check " + Write("settings.json", shipped.dump())).output, "");
  // A level is a level whatever its name: its own rules apply.
  LevelLayout def = Sound();
  def.score2 = 50;
  // Neither the configuration-like name nor its 7 adds a problem: the single line expected is
  // about score2.
  const std::string level = Write("game_configuration_7.json", BrixelTest::LevelJson(def));
  Outcome run = RunBrixel("check " + level);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output, level + ": score2: is 50, not above score1 (100)\n");
}

// Without file arguments the command checks the shipped campaign, so an edit there that breaks a
// rule fails this test.
TEST_F(CheckCommand, TheShippedCampaignPasses) {
  Outcome run = RunBrixel("check");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
