// Desktop and keyboard input through the real input path: the back key closes the popup on top (and on the
// map goes home), the wheel scrolls the map, and the banner comes back only once the last popup has closed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "TempFolder.h"
#include "app/Commands.h"
#include "app/ScriptRun.h"

namespace {

using nlohmann::json;

class ScriptInputTest : public ::testing::Test {
 protected:
  BrixelTest::ScriptOutcome Run(const std::string& script, const std::string& screen = "540x960") {
    Brixel::App::ScriptOptions options;
    options.screen = screen;
    options.eventsFile = (temp.path / "events.jsonl").string();
    return BrixelTest::RunScriptText(options, script);
  }

  BrixelTest::TempFolder temp{"brixel-input"};
};

// The top of a control's rectangle in a state, or -1 when it is not among the controls.
float ControlTop(const json& state, const std::string& name) {
  for (const json& control : state["controls"])
    if (control["name"] == name) return control["rect"][1];
  return -1;
}

TEST_F(ScriptInputTest, TheBackKeysCloseThePopupOnTopOnlyAndTheBannerWaitsForTheLast) {
  // Help opens an alert over the settings popup.
  const auto run =
      Run("wait 1\npress SettingsButton\npress HelpButton\nwait 0.5\ndump\n"
          "key escape\nwait 0.5\ndump\nkey back\nwait 0.5\ndump\nkey escape\nwait 0.5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 4u);
  EXPECT_EQ(run.states[0]["popups"], json::array({"SettingsPopup", "AlertPopup"}));
  EXPECT_TRUE(run.states[0]["banner"].is_null());
  EXPECT_EQ(run.states[1]["popups"], json::array({"SettingsPopup"}));
  EXPECT_TRUE(run.states[1]["banner"].is_null()) << "the banner came back while Settings is open";
  EXPECT_EQ(run.states[2]["popups"], json::array());
  EXPECT_FALSE(run.states[2]["banner"].is_null());
  // With no popup open, the home screen stays.
  EXPECT_EQ(run.states[3]["scene"], "HomeScene");
  EXPECT_EQ(run.states[3]["popups"], json::array());
}

TEST_F(ScriptInputTest, TheWheelScrollsTheMapWithinItsEndsAndTheBackKeyGoesHome) {
  const auto run = Run(
      "press PlayButton\nwait 1.5\ndump\nwheel 2\ndump\nwheel 0.5\ndump\nwheel -100\ndump\nwheel 100\ndump\n"
      "key escape\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 6u);
  const float start = ControlTop(run.states[0], "Level3Button");
  ASSERT_GE(start, 0);
  // Away from the player shows what lies above: the levels move down, a trackpad's half notch a quarter of
  // the two notches further.
  const float twoNotches = ControlTop(run.states[1], "Level3Button") - start;
  EXPECT_GT(twoNotches, 100);
  EXPECT_NEAR(ControlTop(run.states[2], "Level3Button") - start, twoNotches * 1.25f, 1);
  // Towards the player down to the map's bottom, where it opened with level 1 to play.
  EXPECT_NEAR(ControlTop(run.states[3], "Level3Button"), start, 1);
  // At the top of the map the first levels have gone from the view, and the last ones show.
  EXPECT_LT(ControlTop(run.states[4], "Level3Button"), 0);
  EXPECT_GE(ControlTop(run.states[4], "Level" + std::to_string(run.states[4]["levels"].size()) + "Button"),
            0);
  EXPECT_EQ(run.states[5]["scene"], "HomeScene");
}

TEST_F(ScriptInputTest, TheBackKeyClosesTheStartPopupAsItsCloseButtonDoes) {
  const auto run = Run("press PlayButton\npress Level1Button\nwait 0.5\ndump\nkey back\nwait 0.6\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 2u);
  EXPECT_EQ(run.states[0]["popups"], json::array({"StartGamePopup"}));
  EXPECT_EQ(run.states[1]["scene"], "LevelScene");
  EXPECT_EQ(run.states[1]["popups"], json::array());
}

}  // namespace

namespace {

// In a level, the back key with no popup open opens the in-game settings, and a second one closes them, as
// the gear does.
TEST_F(ScriptInputTest, InALevelTheBackKeyOpensAndClosesTheSettings) {
  const auto run =
      Run("press PlayButton\npress Level1Button\npress PlayButton\nwait 3\ndump\nkey escape\nwait 0.6\ndump\n"
          "key back\nwait 0.6\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 3u);
  EXPECT_EQ(run.states[0]["scene"], "GameScene");
  EXPECT_EQ(run.states[0]["popups"], json::array()) << "the goals popup has closed by itself";
  EXPECT_EQ(run.states[1]["popups"], json::array({"InGameSettingsPopup"}));
  EXPECT_EQ(run.states[2]["popups"], json::array());
  EXPECT_EQ(run.states[2]["scene"], "GameScene");
}

}  // namespace
