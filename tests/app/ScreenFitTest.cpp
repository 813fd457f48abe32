// Every screen fits every window: at phone, landscape and desktop sizes each control of a screen lies inside
// the window, is large enough to tap, and stands clear of the other controls and of the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/Commands.h"
#include "app/ScriptRun.h"
#include "app/SmallLevel.h"

namespace {

using nlohmann::json;

// A window size and the scale of the 540 x 960 reference on it.
struct Size {
  int width, height;
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
  float Scale() const { return std::min(static_cast<float>(width) / 540, static_cast<float>(height) / 960); }
};

// Portrait 9:16, a small phone, a landscape window, a tall phone (9:19.5) and a large desktop.
const Size kSizes[] = {{540, 960}, {400, 700}, {1280, 720}, {1080, 2340}, {2560, 1440}};

// The small level with one move: a goal of 1 point wins with the first tap, an out-of-reach one runs out.
std::string SmallLevel(int goalScore) {
  return BrixelTest::LevelText(3, 1, goalScore);
}

// A screen: the script that leads to it (from the home screen, or in a level of its own when `level` holds
// one), the popup on top there (empty: none), and whether the banner shows over it (a popup that declares
// no banner hides it).
struct Screen {
  std::string name;
  std::string script;
  std::string popup;
  bool banner;
  std::string level;
};

const Screen kScreens[] = {
    {"home screen", "", "", true, ""},
    {"settings", "press SettingsButton\n", "SettingsPopup", false, ""},
    {"map", "press PlayButton\n", "", true, ""},
    {"start popup", "press PlayButton\npress Level1Button\n", "StartGamePopup", false, ""},
    // The goals popup closes by itself.
    {"game scene", "press PlayButton\npress Level1Button\npress PlayButton\nwait 3\n", "", true, ""},
    {"win popup", "tap 0 0\nwait 3\n", "WinPopup", true, SmallLevel(1)},
    {"out-of-moves popup", "tap 0 0\nwait 4\n", "NoMovesOrTimePopup", false, SmallLevel(100000)},
    {"lose popup", "tap 0 0\nwait 4\npress CloseButton\n", "LosePopup", true, SmallLevel(100000)},
};

// The smallest side a control may have on a window, in pixels: 40 at the reference, scaled with the window;
// and the room it keeps from the window's edges, where a phone's rounded corners and a thumb's grip are.
constexpr float kMinControl = 40;
constexpr float kEdgeRoom = 8;

struct Rect {
  float x, y, w, h;
  explicit Rect(const json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Looks at one state: the controls inside the window, large enough, apart from one another and the banner.
void ExpectFits(const json& state, const Size& size, bool bannerShows, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_TRUE(state.contains("controls"));
  const json& controls = state["controls"];
  EXPECT_FALSE(controls.empty());
  ASSERT_EQ(!state["banner"].is_null(), bannerShows) << state["banner"].dump();
  // Without a banner, a rectangle of no area that nothing overlaps.
  const Rect banner(bannerShows ? state["banner"] : json::array({0, 0, 0, 0}));
  const float slack = 0.5f;  // rounding of the layout to pixels
  const float room = kEdgeRoom * size.Scale() - slack;
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::string name = controls[i]["name"];
    const Rect r(controls[i]["rect"]);
    EXPECT_GE(r.x, room) << name;
    EXPECT_GE(r.y, room) << name;
    EXPECT_LE(r.x + r.w, static_cast<float>(size.width) - room) << name;
    EXPECT_LE(r.y + r.h, static_cast<float>(size.height) - room) << name;
    EXPECT_GE(std::min(r.w, r.h), kMinControl * size.Scale()) << name;
    EXPECT_FALSE(r.Overlaps(banner)) << name << " lies under the banner";
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(r.Overlaps(Rect(controls[j]["rect"])))
          << name << " and " << controls[j]["name"].get<std::string>() << " overlap";
  }
}

TEST(ScreenFit, EveryControlOfEveryScreenIsInsideTheWindowTappableAndClearOfTheBanner) {
  BrixelTest::TempFolder temp{"brixel-fit"};
  for (const Size& size : kSizes)
    for (const Screen& screen : kScreens) {
      Brixel::App::ScriptOptions options;
      options.screen = size.Text();
      options.eventsFile = (temp.path / "events.jsonl").string();
      if (!screen.level.empty()) {
        options.levelPath = (temp.path / "level.json").string();
        std::ofstream(options.levelPath) << screen.level;
      }
      // The popups have grown to their size and the map's avatar has walked in.
      const auto run = BrixelTest::RunScriptText(options, screen.script + "wait 1.5\ndump\n");
      const std::string where = screen.name + " at " + size.Text();
      ASSERT_EQ(run.status, 0) << where << ": " << run.err;
      ASSERT_FALSE(run.states.empty()) << where;
      const json& state = run.states.front();
      const json popups = state["popups"];
      if (screen.popup.empty())
        EXPECT_TRUE(popups.empty()) << where;
      else
        EXPECT_TRUE(!popups.empty() && popups.back() == screen.popup) << where << ": " << popups.dump();
      ExpectFits(state, size, screen.banner, where);
    }
}

}  // namespace

namespace {

// A popup whose own banner leaves little room (the exit popup's large rectangle on a landscape phone) shrinks
// to fit above it, whole.
TEST(ScreenFit, APopupShrinksToFitAboveItsOwnBanner) {
  BrixelTest::TempFolder temp{"brixel-fit"};
  Brixel::App::ScriptOptions options;
  options.screen = "844x390";
  options.eventsFile = (temp.path / "events.jsonl").string();
  options.levelPath =
      (std::filesystem::path(BRIXEL_TEST_DIR) / ".." / ".." / "assets" / "Levels" / "1.json").string();
  const auto run =
      BrixelTest::RunScriptText(options, "wait 1\npress SettingsButton\npress ExitButton\nwait 1\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const json& state = run.states.front();
  ASSERT_EQ(state["popups"], json::array({"ExitGamePopup"}));
  ASSERT_FALSE(state["banner"].is_null());
  const Rect banner(state["banner"]);
  ASSERT_EQ(state["controls"].size(), 3u);  // resume, exit, close
  for (const json& control : state["controls"]) {
    const Rect r(control["rect"]);
    EXPECT_GE(r.y, 0) << control["name"];
    EXPECT_LE(r.y + r.h, banner.y + 0.5f) << control["name"] << " is not above the banner";
    EXPECT_GE(r.x, 0) << control["name"];
    EXPECT_LE(r.x + r.w, 844) << control["name"];
  }
}

}  // namespace
