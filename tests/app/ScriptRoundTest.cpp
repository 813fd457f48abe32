// A whole level round through RunScript: button presses in the scene and in the game's popups, scripted ads,
// set values, screenshots, and the end of a run that waits for popups. A popup of the tests' own shows that a
// press goes to the topmost popup only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "ads/AdManager.h"
#include "app/Commands.h"
#include "app/ScriptRun.h"
#include "app/SmallLevel.h"
#include "board/GameConfiguration.h"
#include "game/GameScene.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "progress/FileUtils.h"
#include "screens/Popup.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using Brixel::Engine::Component;
using Brixel::Engine::GameObject;
using Brixel::Engine::ScreenRect;
using Brixel::Engine::World;
using Brixel::Game::Scenes::GameScene;
using nlohmann::json;

// A popup of the tests' own, opened by a scene button.
class TestPopup : public Brixel::Game::Popups::Popup {
 public:
  ORVANE_MARKS(TestPopup, Popup)
};

bool Has(const json& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Callers use the result without a check, so they must run while a GameScene is loaded.
GameScene* Scene(World& world) {
  return world.FindObjectOfType<GameScene>();
}

// Puts the image and the button component on one object, whose name is the one a script's press
// command uses. The click handler is moved into the button.
GameObject* AddButton(World& world, const std::string& name, GameObject* parent, ScreenRect rect,
                      std::function<void()> onClick) {
  auto* image = Brixel::Game::UI::MakeImage(world, name, parent, rect, "Sprites/UI/ButtonClose");
  auto* button = image->gameObject->AddComponent<Orvane::GUI::AnimatedButton>();
  button->OnClick.AddListener(std::move(onClick));
  return image->gameObject;
}

// The root of a popup template: a panel in the middle of the 540 x 960 canvas.
template <typename T>
GameObject* PopupRoot(World& world, const std::string& name) {
  // The margins are equal on both sides: 70 + 400 + 70 = 540 across and 200 + 560 + 200 = 960
  // down.
  GameObject* root = Brixel::Game::UI::MakeElement(world, name, nullptr, {70, 200, 400, 560});
  Brixel::Game::UI::MakeImage(world, "Background", root, {0, 0, 400, 560}, "Sprites/UI/ButtonClose");
  root->AddComponent<T>();
  return root;
}

// A canvas over every scene with OpenButton, which opens a TestPopup holding CloseButton.
void AddSceneButton(World& world) {
  // The path must be the same string that OpenButton's handler passes to OpenPopup below.
  world.RegisterTemplate("Popups/TestPopup", [](World& w) {
    GameObject* root = PopupRoot<TestPopup>(w, "TestPopup");
    // The handler keeps this reference instead of a plain pointer and asks it for the popup at
    // each click, so a popup that is gone by then is skipped.
    auto popupRef = root->GetComponent<TestPopup>()->Ref<TestPopup>();
    AddButton(w, "CloseButton", root, {130, 400, 140, 80}, [popupRef] {
      if (auto* p = popupRef.Get()) p->Close();
    });
    return root;
  });
  GameObject* canvas = Brixel::Game::UI::MakeCanvas(world, "TestCanvas", 5);
  // Keeps the canvas when a scene is loaded, so OpenButton is still there in the level although it
  // was made while the world was being prepared.
  world.DontDestroyOnLoad(canvas);
  // The scene is looked up at the click and not here, because the button can be made before the
  // game scene exists. The world is held by reference and has to outlive the button.
  AddButton(world, "OpenButton", canvas, {20, 880, 120, 60},
            [&world] { Scene(world)->OpenPopup<TestPopup>("Popups/TestPopup"); });
}

using BrixelTest::LevelText;

using Outcome = BrixelTest::ScriptOutcome;

class ScriptRoundTest : public ::testing::Test {
 protected:
  // Each call writes the level file again and makes a run of its own. The goals popup is off
  // unless asked for, so a script can tap at once without waiting for it to close.
  Outcome Play(const std::string& levelText, const std::string& script,
               std::function<void(World&)> prepare = {}, bool goalsPopup = false) {
    const fs::path level = dir / "level.json";
    // The unnamed stream is closed when the statement ends, so the level is complete on disk
    // before the run loads it.
    std::ofstream(level) << levelText;
    Brixel::App::ScriptOptions options;
    options.levelPath = level.string();
    options.goalsPopup = goalsPopup;
    options.prepareWorld = std::move(prepare);
    return BrixelTest::RunScriptText(options, script);
  }

  // Has to stay above dir: members are initialised in the order they are declared, and dir copies
  // its path.
  TempFolder temp{"brixel-round"};
  const fs::path dir = temp.path;
};

// One move and a goal of 100000 points: a single tap scores far too little and uses up the only
// move, so "tap 0 0" is enough to run out.
const std::string kOutOfMoves = LevelText(3, 1, 100000);

TEST_F(ScriptRoundTest, PressGoesToTheSceneOrTheTopmostPopup) {
  Outcome run = Play(kOutOfMoves, "dump\npress OpenButton\ndump\npress CloseButton\n", AddSceneButton);
  ASSERT_EQ(run.status, 0) << run.err;
  // Two dumps and the state written at the end of the run. The last one shows the scene after
  // CloseButton without a dump of its own.
  ASSERT_EQ(run.states.size(), 3u);
  EXPECT_EQ(run.states[0]["popups"], json::array());
  EXPECT_TRUE(Has(run.states[0]["buttons"], "OpenButton")) << run.states[0]["buttons"];
  EXPECT_EQ(run.states[1]["popups"], json({"TestPopup"}));
  EXPECT_EQ(run.states[1]["buttons"], json({"CloseButton"})) << "only the topmost popup's buttons";
  EXPECT_EQ(run.states[2]["popups"], json::array());
  EXPECT_TRUE(Has(run.states[2]["buttons"], "OpenButton")) << run.states[2]["buttons"];
}

TEST_F(ScriptRoundTest, AButtonThatCannotBePressedIsAnErrorNamingTheLine) {
  struct Case {
    const char* name;
    const char* script;
    const char* mentions;
  };
  const Case cases[] = {
      {"no such button", "dump\npress NoSuchButton\n", "<stdin>:2: there is no button \"NoSuchButton\""},
      {"a scene button under a popup", "press OpenButton\n\npress OpenButton\n",
       "<stdin>:3: there is no button \"OpenButton\" to press in the topmost popup (there are CloseButton)"},
      {"a popup button with none open", "press CloseButton\n",
       "<stdin>:1: there is no button \"CloseButton\""},
  };
  for (const auto& c : cases) {
    // A new run for each row, so a popup left open by one script cannot change what the next one
    // finds.
    Outcome run = Play(kOutOfMoves, c.script, AddSceneButton);
    EXPECT_EQ(run.status, 3) << c.name;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.name << ": " << run.err;
  }
}

// The last move runs out: the popup opens after the praise text, and the run's end waits for it.
TEST_F(ScriptRoundTest, TheOutOfMovesPopupOpensAndItsButtonsAreListed) {
  Outcome run = Play(kOutOfMoves, "tap 0 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const json& state = run.states.back();
  EXPECT_EQ(state["popups"], json({"NoMovesOrTimePopup"}));
  EXPECT_EQ(state["buttons"], json({"BuyButton", "WatchButton", "CloseButton"}))
      << "the give-up button is hidden the first time";
  EXPECT_EQ(state["reviveTimes"], 1);
  // The level's single move has been spent, 1 - 1 = 0, and stays at 0 while the popup waits for a
  // choice.
  EXPECT_EQ(state["limit"], 0);
}

// The way the ad will end has to be set before the press that shows it. Without an ads line the
// outcome is the same as with "ads watch".
TEST_F(ScriptRoundTest, HowTheAdEndsDecidesTheContinue) {
  struct Case {
    const char* name;
    const char* adsLine;
    bool continued;
  };
  const Case cases[] = {
      {"watched", "ads watch\n", true},
      {"closed early", "ads close\n", false},
      {"failed to show", "ads fail\n", false},
      {"no ads line: watched", "", true},
  };
  for (const auto& c : cases) {
    // The wait gives the popup time to open. A press fails if its button is not there at that
    // moment, so without the wait WatchButton could be missing.
    Outcome run = Play(kOutOfMoves, std::string("tap 0 0\nwait 4\n") + c.adsLine + "press WatchButton\n");
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    const json& state = run.states.back();
    if (c.continued) {
      EXPECT_EQ(state["popups"], json::array()) << c.name;
      // No moves were left, so the limit is now just the extra ones: 0 + 5.
      EXPECT_EQ(state["limit"], 5) << c.name << ": the configuration's extra moves";
      EXPECT_EQ(state["gameFinished"], false) << c.name;
    } else {
      // The popups are listed from the bottom up. The offer stays open under the alert, so the
      // player can still choose again after closing it.
      EXPECT_EQ(state["popups"], json({"NoMovesOrTimePopup", "AlertPopup"}))
          << c.name << ": told why, over it";
      EXPECT_EQ(state["limit"], 0) << c.name;
    }
  }
}

// A full-screen ad covers the game: the round's clock stands still under it, whatever its format and however
// long it stays (here the app-open ad of a return from the background, on a 20-second time level).
TEST_F(ScriptRoundTest, AnAdOnScreenHoldsTheClockOfATimeLevel) {
  struct Case {
    const char* adsLine;
    int limitAfter;
  };
  const Case cases[] = {
      {"ads watch\n", 17},
      {"ads watch 30\n", 17},
      {"ads close 45\n", 17},
  };
  for (const auto& c : cases) {
    // 00:19 at once, 00:18 and 00:17 after one and two seconds.
    Outcome run =
        Play(LevelText(3, 20, 100000, "Time"), std::string("wait 2\n") + c.adsLine + "background 60\ndump\n");
    ASSERT_EQ(run.status, 0) << c.adsLine << run.err;
    const json& state = run.states.front();
    EXPECT_EQ(state["limit"], c.limitAfter) << c.adsLine;
    EXPECT_EQ(state["gameFinished"], false) << c.adsLine << "the level is not out of time behind the ad";
    EXPECT_EQ(state["popups"], json::array()) << c.adsLine;
  }
  // The ad's time on screen is game time, which a script bounds; a failure has no time on screen.
  for (const char* line : {"ads watch 601\n", "ads watch -1\n", "ads fail 3\n", "ads close soon\n"}) {
    Outcome run = Play(kOutOfMoves, line);
    EXPECT_EQ(run.status, 3) << line;
    EXPECT_NE(run.err.find(":1: expected \"ads watch S\""), std::string::npos) << line << run.err;
  }
}

// Placing an in-game booster ends booster mode; its overlay fades out, but never stops the board press that
// follows at once.
TEST_F(ScriptRoundTest, ABoardTapRightAfterPlacingABoosterIsPlayed) {
  Outcome run =
      Play(LevelText(3, 5, 100000),
           "set booster HorizontalBomb 1\npress Booster1Button\nwait 0.5\ntap 0 2\ndump\ntap 0 0\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const json& placed = run.states.at(0);
  EXPECT_EQ(placed["boosterMode"], false);
  EXPECT_EQ(placed["boosters"]["HorizontalBomb"], 0);
  EXPECT_EQ(placed["limit"], 5) << "placing a booster takes no move";
  const json& tapped = run.states.at(1);
  EXPECT_EQ(tapped["limit"], 4) << "the group tapped 2 frames later is a move";
  EXPECT_GT(tapped["score"].get<int>(), 0);
}

// A tap during the award of leftover moves skips to its result: the win popup comes at once, and the
// board, the score and the stars are those of watching the award to its end.
TEST_F(ScriptRoundTest, ATapDuringTheAwardSkipsToTheSameResult) {
  json level = json::parse(LevelText(3, 5, 1));
  level["awardBoostersWithRemainingMoves"] = true;
  const std::string text = level.dump();
  Outcome watched = Play(text, "tap 0 0\nwait 30\n");
  Outcome skipped = Play(text, "tap 0 0\nwait 1.5\ntap 2 2\nwait 0.5\ndump\n");
  ASSERT_EQ(watched.status, 0) << watched.err;
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.states.front()["popups"], json({"WinPopup"})) << "the popup half a second after the tap";
  for (const char* field : {"cells", "score", "stars", "bestScore", "coins", "popups", "limit"})
    EXPECT_EQ(skipped.states.back()[field], watched.states.back()[field]) << field;
}

// Turns the screen a few frames into play (when given a size), then notes where the board's cells are drawn.
class ScreenTurner : public Component {
 public:
  int width = 0, height = 0;
  // The screen points of the cells; they outlive the run's world.
  std::vector<std::pair<float, float>>* cells = nullptr;
  void Update() override {
    World& world = gameObject->GetWorld();
    if (++_frames == 30 && width > 0) world.SetScreenSize(width, height);
    GameScene* scene = Scene(world);
    auto* camera = Brixel::Engine::Camera::Main(world);
    if (_frames != 40 || !scene || !camera) return;
    for (const auto& cell : scene->tilePositions) {
      const auto point = camera->WorldToScreenPoint({cell.x, cell.y, 0});
      cells->push_back({point.x, point.y});
    }
  }

 private:
  int _frames = 0;
};

// A window resized or a phone turned in the middle of a level: the board fits the new screen at once, as
// it would had the level started at that size.
TEST_F(ScriptRoundTest, TheBoardFitsTheScreenAgainWhenItTurnsMidLevel) {
  const fs::path root = fs::path(BRIXEL_TEST_DIR).parent_path().parent_path();
  auto cellsOf = [&](const std::string& screen, int turnWidth, int turnHeight) {
    std::vector<std::pair<float, float>> cells;
    Brixel::App::ScriptOptions options;
    options.levelPath = (root / "assets" / "Levels" / "29.json").string();
    options.screen = screen;
    options.prepareWorld = [&](World& world) {
      GameObject* object = world.CreateObject("ScreenTurner");
      world.DontDestroyOnLoad(object);
      auto* turner = object->AddComponent<ScreenTurner>();
      turner->width = turnWidth;
      turner->height = turnHeight;
      turner->cells = &cells;
    };
    const Outcome run = BrixelTest::RunScriptText(options, "wait 1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    return cells;
  };
  struct Case {
    const char* from;
    const char* to;
    int w, h;
  };
  const Case cases[] = {
      {"540x960", "960x540", 960, 540}, {"960x540", "540x960", 540, 960}, {"1280x720", "400x900", 400, 900}};
  for (const auto& c : cases) {
    const auto turned = cellsOf(c.from, c.w, c.h);
    const auto fresh = cellsOf(c.to, 0, 0);
    ASSERT_FALSE(fresh.empty());
    ASSERT_EQ(turned.size(), fresh.size()) << c.from << " to " << c.to;
    for (size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_NEAR(turned[i].first, fresh[i].first, 1.0) << c.from << " to " << c.to << ", cell " << i;
      EXPECT_NEAR(turned[i].second, fresh[i].second, 1.0) << c.from << " to " << c.to << ", cell " << i;
    }
  }
}

// A continue the player cannot afford opens the way to coins: a rewarded ad pays them, and the continue
// follows once the coins are there.
TEST_F(ScriptRoundTest, AContinueThatCostsTooMuchOffersCoinsForAnAd) {
  const auto config =
      Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>("game_configuration");
  const int price = config.extraMovesCost;
  const int shortBy = 1;
  Outcome run = Play(kOutOfMoves,
                     "set coins " + std::to_string(price - shortBy) +
                         "\ntap 0 0\nwait 4\npress BuyButton\nwait 0.5\ndump\nads watch\npress WatchButton\n"
                         "wait 0.5\ndump\npress OkButton\npress BuyButton\nwait 1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const json& offered = run.states.at(0);
  EXPECT_EQ(offered["popups"], json({"NoMovesOrTimePopup", "CoinsOfferPopup"}));
  EXPECT_EQ(offered["coins"], price - shortBy) << "nothing is spent";
  EXPECT_TRUE(Has(offered["buttons"], "WatchButton"));
  const json& rewarded = run.states.at(1);
  EXPECT_EQ(rewarded["coins"], price - shortBy + config.rewardedAdCoins);
  EXPECT_EQ(rewarded["popups"], json({"NoMovesOrTimePopup", "AlertPopup"})) << "the reward is told";
  const json& continued = run.states.back();
  if (config.rewardedAdCoins >= shortBy) {
    EXPECT_EQ(continued["popups"], json::array());
    EXPECT_EQ(continued["coins"], config.rewardedAdCoins - shortBy);
    EXPECT_EQ(continued["limit"], config.numExtraMoves);
  }
}

// The dump comes after the moves have run out but before the press, and still shows 5 lives. So
// running out costs nothing by itself; the life goes when the offer to continue is closed.
TEST_F(ScriptRoundTest, GivingUpShowsTheLosePopupAndTakesALife) {
  Outcome run = Play(kOutOfMoves, "tap 0 0\nwait 4\ndump\npress CloseButton\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.states.front()["lives"], 5);
  EXPECT_EQ(run.states.back()["lives"], 4);
  EXPECT_EQ(run.states.back()["popups"], json({"LosePopup"}));
  EXPECT_TRUE(Has(run.states.back()["buttons"], "ReplayButton"));
  EXPECT_TRUE(Has(run.states.back()["buttons"], "MapButton"));
}

// A winning last move: the run ends once the win popup is open, with the level's stars and score saved and
// the win's coins paid. From level 5 an interstitial comes first, and the popup follows however the ad ends.
TEST_F(ScriptRoundTest, TheRunEndsWithTheWinPopupOpen) {
  // Read from the shipped configuration, so the test follows a change of the reward. The win is
  // paid with the same amount as a rewarded ad.
  const int reward =
      Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>("game_configuration")
          .rewardedAdCoins;
  struct Case {
    int level;
    const char* script;
  };
  // Level 1 lies below the level where interstitials begin and level 7 above it. The three rows
  // for level 7 let the ad be watched, which is the default, closed early and fail.
  const Case cases[] = {
      {1, "tap 0 0\n"}, {7, "tap 0 0\n"}, {7, "ads close\ntap 0 0\n"}, {7, "ads fail\ntap 0 0\n"}};
  for (const auto& c : cases) {
    // The goal is 1 point, so the first tap wins with its 30. The dump in front records the coins
    // before the win, against which the reward is checked below.
    Outcome run = Play(LevelText(c.level, 5, 1), std::string("dump\n") + c.script);
    ASSERT_EQ(run.status, 0) << c.level << " " << c.script << run.err;
    const json& state = run.states.back();
    EXPECT_EQ(state["popups"], json({"WinPopup"})) << c.level << " " << c.script;
    EXPECT_EQ(state["buttons"], json({"ReplayButton", "MapButton", "RewardedAdButton"}));
    EXPECT_EQ(state["score"], 30);
    EXPECT_EQ(state["stars"], 1);
    EXPECT_EQ(state["bestScore"], 30);
    EXPECT_EQ(state["coins"], run.states.front()["coins"].get<int>() + reward) << "the win's reward";
  }
}

TEST_F(ScriptRoundTest, TheGoalsPopupClosesItselfBeforeTheRunEnds) {
  // The script ends while the goals popup is still open. The last state shows it closed and play
  // started, so the end of the run has to wait for it.
  Outcome goals = Play(kOutOfMoves, "dump\n", {}, /*goalsPopup=*/true);
  ASSERT_EQ(goals.status, 0) << goals.err;
  EXPECT_EQ(goals.states.front()["popups"], json({"LevelGoalsPopup"}));
  EXPECT_EQ(goals.states.front()["gameStarted"], false);
  EXPECT_EQ(goals.states.back()["popups"], json::array());
  EXPECT_EQ(goals.states.back()["gameStarted"], true) << "closing the popup started play";

  Outcome atOnce = Play(kOutOfMoves, "dump\n");
  ASSERT_EQ(atOnce.status, 0) << atOnce.err;
  EXPECT_EQ(atOnce.states.front()["popups"], json::array());
  EXPECT_EQ(atOnce.states.front()["gameStarted"], true);
}

// The second part tests a limit the parser does not know: it accepts up to 1000 lives, but the run
// refuses more than the game's maximum of 5. The error therefore comes while the script runs,
// still with status 3 and the line number.
TEST_F(ScriptRoundTest, SetWritesProgressBeforePlayGoesOn) {
  Outcome run = Play(kOutOfMoves, "set coins 1234\nset lives 2\nset booster Dynamite 7\ndump\nset coins 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const json& set = run.states.front();
  EXPECT_EQ(set["coins"], 1234);
  EXPECT_EQ(set["lives"], 2);
  EXPECT_EQ(set["boosters"],
            json({{"HorizontalBomb", 0}, {"VerticalBomb", 0}, {"Dynamite", 7}, {"ColorBomb", 0}}));
  EXPECT_EQ(run.states.back()["coins"], 0) << "coins can go down as well";

  Outcome tooMany = Play(kOutOfMoves, "dump\nset lives 6\n");
  EXPECT_EQ(tooMany.status, 3);
  EXPECT_NE(tooMany.err.find("<stdin>:2: set lives 6: at most 5 lives"), std::string::npos) << tooMany.err;
}

// After a few idle seconds the scene suggests a group; the state names its cells.
TEST_F(ScriptRoundTest, TheHintListsTheSuggestedGroupsCells) {
  // The first dump comes before any idle time and must show an empty hint. The wait of 6 seconds
  // is there to outlast the delay before a suggestion.
  Outcome run = Play(kOutOfMoves, "dump\nwait 6\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.states.front()["hint"], json::array());
  const json& idle = run.states[1];
  // A group has at least two blocks, and this also keeps the loop below from passing on an empty
  // list.
  ASSERT_GE(idle["hint"].size(), 2u) << idle["hint"];
  std::set<std::string> tiles;
  // A hint cell is a pair x, y, while the cells are one list row by row, so the index is x + 3 * y
  // for this board: [1, 1] is cell 4. The set keeps each tile name once, so a size of 1 means that
  // all of them match.
  for (const json& cell : idle["hint"])
    tiles.insert(idle["cells"][cell[0].get<int>() + 3 * cell[1].get<int>()]["tile"]);
  EXPECT_EQ(tiles.size(), 1u) << "one colour: " << idle["hint"];
}

TEST_F(ScriptRoundTest, ShotWritesAPngExactlyWhereAsked) {
  const fs::path png = dir / "board.png";
  Outcome run = Play(kOutOfMoves, "shot " + png.string() + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(png, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
  EXPECT_GT(fs::file_size(png), 1000u) << "a picture of the board, not an empty file";

  for (const fs::path& bad : {dir / "no-such-folder" / "board.png", dir}) {
    Outcome failed = Play(kOutOfMoves, "dump\nshot " + bad.string() + "\n");
    EXPECT_EQ(failed.status, 3) << bad;
    EXPECT_NE(failed.err.find("<stdin>:2: \"" + bad.string() + "\": "), std::string::npos) << failed.err;
  }
}

}  // namespace
