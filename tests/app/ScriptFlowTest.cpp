// The whole game through RunScript without a level: the launch, the home screen, the map, a level played or
// left and the map again, the application in the background, and the notice of a save that fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/Commands.h"
#include "app/ScriptRun.h"
#include "board/GameConfiguration.h"
#include "platform/engine/World.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "progress/PuzzleMatchManager.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using Brixel::Engine::World;
using nlohmann::json;

using Outcome = BrixelTest::ScriptOutcome;

// The map's entry for a level, or null when it shows none.
json MapLevel(const json& state, int number) {
  for (const json& level : state.value("levels", json::array()))
    if (level["number"] == number) return level;
  return nullptr;
}

bool Has(const json& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Pressed from the home screen: the map, level 1's start popup, and the level with its goals popup over.
const std::string kToLevel1 = "press PlayButton\npress Level1Button\npress PlayButton\n";
// The goals popup closes on its own and play starts.
const std::string kUntilPlay = "wait 5\n";

class ScriptFlowTest : public ::testing::Test {
 protected:
  // levelOne, when given, takes the place of the shipped level 1.
  Outcome Run(const std::string& script, const std::string& dataDir = "",
              std::function<void(World&)> prepare = {}, const std::string& levelOne = "") {
    Brixel::App::ScriptOptions options;
    options.dataDir = dataDir;
    options.eventsFile = (dir / "events.jsonl").string();
    options.prepareWorld = std::move(prepare);
    if (!levelOne.empty()) Brixel::Engine::Resources::OverrideText("Levels/1", levelOne);
    return BrixelTest::RunScriptText(options, script);
  }

  // The analytics events of the last run that show a full-screen ad of this format.
  std::vector<json> AdShows(const std::string& format) const {
    std::vector<json> shows;
    std::ifstream events(dir / "events.jsonl");
    for (std::string line; std::getline(events, line);) {
      const json event = json::parse(line);
      if (event["event"] == "track_show_ad" && event["params"]["ad_format"] == format) shows.push_back(event);
    }
    return shows;
  }

  TempFolder temp{"brixel-flow"};
  const fs::path dir = temp.path;
};

TEST_F(ScriptFlowTest, AFreshStartShowsTheHomeScreenAndItsPlayButtonOpensTheMap) {
  Outcome run = Run("dump\npress PlayButton\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 2u);
  const json& home = run.states[0];
  EXPECT_EQ(home["scene"], "HomeScene");
  for (const char* name : {"PlayButton", "SoundButton", "MusicButton", "SettingsButton"})
    EXPECT_TRUE(Has(home["buttons"], name)) << name << " in " << home["buttons"];
  EXPECT_FALSE(home.contains("cells")) << "no board off the game scene";
  EXPECT_FALSE(home.contains("levels"));
  EXPECT_EQ(home["nextLevel"], 0) << "as saved: a fresh store holds none";

  const json& map = run.states[1];
  EXPECT_EQ(map["scene"], "LevelScene");
  EXPECT_FALSE(map.contains("cells"));
  EXPECT_EQ(MapLevel(map, 1), json({{"number", 1}, {"state", "current"}, {"stars", 0}}));
  EXPECT_EQ(MapLevel(map, 2), json({{"number", 2}, {"state", "locked"}, {"stars", 0}}));
  // Only levels on the screen can be pressed; the map's top is far above it.
  EXPECT_TRUE(Has(map["buttons"], "Level1Button")) << map["buttons"];
  EXPECT_FALSE(Has(map["buttons"], "Level30Button")) << map["buttons"];
}

// The popup takes the presses while it is open; once closed, the next press reaches the screen under it even
// while its darkening fades out.
TEST_F(ScriptFlowTest, ASettingsPopupOverTheHomeScreenTakesThePressesUntilItCloses) {
  Outcome run = Run("press SettingsButton\ndump\npress CloseButton\npress PlayButton\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 2u);
  EXPECT_EQ(run.states[0]["popups"], json({"SettingsPopup"}));
  for (const char* name : {"GirlButton", "BoyButton", "CloseButton"})
    EXPECT_TRUE(Has(run.states[0]["buttons"], name)) << name << " in " << run.states[0]["buttons"];
  EXPECT_FALSE(Has(run.states[0]["buttons"], "PlayButton")) << "the screen under the popup takes no press";
  EXPECT_EQ(run.states[1]["scene"], "LevelScene");
}

// Level 1 replaced by a board whose first tap wins it; the map then shows level 2 to play and level 1's
// star, and a second run from the same data folder starts from that progress.
TEST_F(ScriptFlowTest, WinningLevel1ReturnsToTheMapWithLevel2CurrentAndSavesIt) {
  const std::string winning =
      Brixel::Core::FileUtils::ReadFile(fs::path(BRIXEL_TEST_DIR) / "replays/win.json");
  const fs::path data = dir / "data";
  Outcome run = Run(kToLevel1 + "dump\n" + kUntilPlay + "tap 0 0\nwait 10\ndump\npress MapButton\n",
                    data.string(), {}, winning);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 3u);
  const json& level = run.states[0];
  EXPECT_EQ(level["scene"], "GameScene");
  EXPECT_EQ(level["level"], 1);
  EXPECT_TRUE(level.contains("cells"));
  EXPECT_EQ(level["popups"], json({"LevelGoalsPopup"})) << "a level starts with its goals, as in the game";
  EXPECT_EQ(run.states[1]["popups"], json({"WinPopup"}));
  EXPECT_EQ(run.states[1]["nextLevel"], 2);

  const json& map = run.states[2];
  EXPECT_EQ(map["scene"], "LevelScene");
  EXPECT_EQ(MapLevel(map, 1), json({{"number", 1}, {"state", "played"}, {"stars", 1}}));
  EXPECT_EQ(MapLevel(map, 2), json({{"number", 2}, {"state", "current"}, {"stars", 0}}));
  EXPECT_EQ(MapLevel(map, 3)["state"], "locked");

  Outcome again = Run("press PlayButton\n", data.string());
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(again.states.size(), 1u);
  EXPECT_EQ(again.states[0]["nextLevel"], 2);
  EXPECT_EQ(MapLevel(again.states[0], 2)["state"], "current");
  EXPECT_EQ(MapLevel(again.states[0], 1)["stars"], 1);
}

// Leaving a level costs a life; the regeneration time spent in the background gives it back, half of it
// does not. Coming back shows the app-open ad.
TEST_F(ScriptFlowTest, ALifeLostByLeavingComesBackAfterTheRegenerationTimeInTheBackground) {
  const auto config = Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>(
      std::string(Brixel::Core::PuzzleMatchManager::kGameConfigurationPath));
  const std::string half = "background " + std::to_string(config.timeToNextLife / 2) + "\ndump\n";
  Outcome run = Run(kToLevel1 + kUntilPlay +
                    "press SettingsButton\npress ExitButton\ndump\npress ExitButton\ndump\n" + half + half);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 5u);
  EXPECT_EQ(run.states[0]["popups"], json({"ExitGamePopup"}));
  EXPECT_EQ(run.states[0]["lives"], config.maxLives);
  EXPECT_EQ(run.states[1]["scene"], "LevelScene") << "leaving a level goes to the map";
  EXPECT_EQ(run.states[1]["lives"], config.maxLives - 1);
  EXPECT_EQ(run.states[2]["lives"], config.maxLives - 1) << "half the time is not enough";
  EXPECT_EQ(run.states[3]["lives"], config.maxLives);
  // Each return from the background shows the app-open ad, as for a player.
  EXPECT_EQ(AdShows("appopen").size(), 2u);
}

TEST_F(ScriptFlowTest, CommandsThatDoNotFitTheScreenShowingAreErrors) {
  struct Case {
    std::string script;
    std::string mentions;
  };
  for (const Case& c : {
           Case{"tap 0 0\n", "<stdin>:1: there is no board to tap: the HomeScene is showing"},
           Case{"press PlayButton\npress Level30Button\n", "<stdin>:2: there is no button \"Level30Button\""},
           Case{"press Level1Button\n",
                "<stdin>:1: there is no button \"Level1Button\" to press in the scene"},
       }) {
    Outcome run = Run(c.script);
    EXPECT_EQ(run.status, 3) << c.script;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.script << ": " << run.err;
  }
}

// A data folder that cannot be written is told once, on the screen that shows, and not again at the next
// failed write.
TEST_F(ScriptFlowTest, ASaveThatFailsIsToldOnceOnTheScreen) {
  const fs::path data = dir / "data";
  // Once the run holds its folder, a file takes the folder's place: every later write fails.
  auto breakFolder = [&data](World&) {
    fs::remove_all(data);
    std::ofstream(data) << "not a folder";
  };
  Outcome broken =
      Run("wait 0.5\ndump\npress OkButton\npress SoundButton\ndump\n", data.string(), breakFolder);
  ASSERT_EQ(broken.status, 0) << broken.err;
  ASSERT_EQ(broken.states.size(), 3u);  // the two dumps and the state at the end
  EXPECT_EQ(broken.states[0]["scene"], "HomeScene");
  EXPECT_EQ(broken.states[0]["popups"], json({"AlertPopup"}));
  EXPECT_EQ(broken.states[1]["popups"], json::array()) << "the next failed write is not told again";
  fs::remove(data);

  Outcome fine = Run("wait 0.5\ndump\npress SoundButton\ndump\n", data.string());
  ASSERT_EQ(fine.status, 0) << fine.err;
  for (const json& state : fine.states) EXPECT_EQ(state["popups"], json::array());
}

}  // namespace
