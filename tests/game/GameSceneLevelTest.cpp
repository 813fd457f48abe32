// The level's limit: moves, countdown display, penalties on both limit types, the end check and NextLevel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"

using namespace BrixelTest;

namespace {

// The top row offers two separate pairs, at columns 0-1 and 2-3, and no two neighbours in the
// bottom row match, so a test can make one move and still have a known second one. Tests that need
// a board without any pair replace the rows afterwards.
LevelLayout PairsLevel(int limit, const char* limitType = "Moves") {
  LevelLayout def;
  def.rows = {"1 1 2 2", "3 4 3 4"};
  def.limit = limit;
  def.limitType = limitType;
  return def;
}

// After a move, the end of its gravity sequence (0.1 s, the pass, 0.5 s) decides.
constexpr double kMoveSettles = 0.7;

}  // namespace

// Each text is read straight after construction, so it is the limit less one second: 76 leaves 75,
// shown as 01:15. Minutes never roll over into hours: 3601 leaves 3600, which reads 60:00, and
// 6001 grows to three minute digits.
TEST(GameSceneLevel, TheTimeLimitShowsMinutesAndSecondsFromTheFirstFrame) {
  struct Case {
    int limit;
    const char* shown;  // the countdown has already taken its first second
  };
  for (const Case& c :
       std::vector<Case>{{76, "01:15"}, {61, "01:00"}, {10, "00:09"}, {3601, "60:00"}, {6001, "100:00"}}) {
    GameHarness h(PairsLevel(c.limit, "Time"));
    EXPECT_EQ(h.LimitText(), c.shown) << c.limit;
    EXPECT_EQ(h.Hud()->limitTitleText->text, "Time");
  }
}

// A limit of 3 shows 2 at once, so two steps reach 00:00 and a third one finishes the level. Zero
// on the display is therefore not yet the end.
TEST(GameSceneLevel, TheCountdownStepsEverySecondAndEndsTheLevelASecondAfterZero) {
  GameHarness h(PairsLevel(3, "Time"));
  EXPECT_EQ(h.LimitText(), "00:02");
  h.Advance(1.0);
  EXPECT_EQ(h.LimitText(), "00:01");
  h.Advance(1.0);
  EXPECT_EQ(h.LimitText(), "00:00");
  EXPECT_FALSE(h.scene->GameFinished()) << "00:00 stays for a second";
  h.Advance(1.0);
  EXPECT_TRUE(h.scene->GameFinished());
  EXPECT_EQ(h.NextLevel(), 0) << "running out of time saves nothing";
}

TEST(GameSceneLevel, APenaltyOnATimeLevelCostsExactlyItsSeconds) {
  LevelLayout def = PairsLevel(21, "Time");
  // Four different blocks leave no group, so the tap is a miss and draws the penalty.
  def.rows = {"1 2", "3 4"};
  def.penalty = 3;
  GameHarness h(def);
  EXPECT_EQ(h.LimitText(), "00:20");
  // The penalty runs as quick one-second steps: 20 becomes 19 within the tap, then 18 and 17
  // follow about 0.12 s apart. The restarted countdown takes the last of them, so the total stays
  // at 3 and not 4.
  h.Tap(0, 0);
  EXPECT_EQ(h.LimitText(), "00:19");
  h.Advance(0.12);
  EXPECT_EQ(h.LimitText(), "00:18");
  h.Advance(0.12);
  EXPECT_EQ(h.LimitText(), "00:17") << "the new countdown takes its second at once";
  // Half a second changes nothing and 0.6 s more completes a full second, which shows that the
  // quick penalty steps have given way to the normal pace.
  h.Advance(0.5);
  EXPECT_EQ(h.LimitText(), "00:17");
  h.Advance(0.6);
  EXPECT_EQ(h.LimitText(), "00:16") << "one-second steps again";
  EXPECT_FALSE(h.scene->Round()->ApplyingPenalty());
}

TEST(GameSceneLevel, APenaltyOnAMovesLevelNeverGoesBelowZeroAndEndsTheLevelWhenItTakesTheLast) {
  struct Case {
    int limit;
    int penalty;
    const char* shown;
    bool ends;
  };
  // The second case asks for more moves than are left: 1 - 3 stops at 0 and ends the level. The
  // third has no penalty at all, so a miss leaves the 5 moves alone.
  for (const Case& c : std::vector<Case>{{10, 2, "8", false}, {1, 3, "0", true}, {5, 0, "5", false}}) {
    LevelLayout def = PairsLevel(c.limit);
    def.rows = {"1 2", "3 4"};
    def.penalty = c.penalty;
    GameHarness h(def);
    h.Tap(0, 0);
    h.Advance(1.0);
    EXPECT_EQ(h.LimitText(), c.shown) << c.limit << " - " << c.penalty;
    EXPECT_EQ(h.scene->GameFinished(), c.ends) << c.limit << " - " << c.penalty;
    // The popup follows the end of the level with a delay, hence the extra wait. The cases that
    // play on wait just as long, to show that no popup comes for them.
    h.Advance(0.75 + 1.6);
    EXPECT_EQ(h.scene->HasOpenPopups(), c.ends)
        << c.limit << " - " << c.penalty << ": the out-of-moves popup";
  }
}

TEST(GameSceneLevel, OutOfMovesEndsTheLevelAndAContinueGivesTheExtraMoves) {
  GameHarness h(PairsLevel(1));
  h.Tap(0, 0);
  EXPECT_EQ(h.LimitText(), "0");
  EXPECT_FALSE(h.scene->GameFinished()) << "decided at the end of the move's gravity";
  h.Advance(kMoveSettles);
  EXPECT_TRUE(h.scene->GameFinished());
  EXPECT_EQ(h.NextLevel(), 0);
  const int score = h.scene->gameState().score;
  // This pair lies outside the columns of the first move, so it is still in place. The same tap
  // scores after Continue, which proves that here it was refused and did not simply miss.
  h.Tap(2, 0);
  EXPECT_EQ(h.scene->gameState().score, score) << "a finished level takes no taps";

  h.scene->Continue();
  EXPECT_FALSE(h.scene->GameFinished());
  EXPECT_EQ(h.LimitText(), "5");
  h.Tap(2, 0);
  EXPECT_GT(h.scene->gameState().score, score);
  EXPECT_EQ(h.LimitText(), "4");
}

TEST(GameSceneLevel, WinningSavesTheNextLevelOnlyFromTheFrontier) {
  struct Case {
    int levelId;
    int storedNext;
    int expectedNext;
    bool unlocked;
  };
  const std::vector<Case> cases = {
      {1, 0, 2, true},   // fresh install: the stored 0 reads as level 1
      {4, 4, 5, true},   // the frontier level
      {3, 9, 9, false},  // a replay of an older level unlocks nothing
  };
  for (const Case& c : cases) {
    LevelLayout def = PairsLevel(1);
    def.id = c.levelId;
    // A pair of Block1 is worth 2 x 10 = 20, so one tap meets this goal exactly.
    def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 20})";
    GameHarness h(def, kBoardConfiguration, c.storedNext);
    // The flag starts as the opposite of what is expected, so a level end that leaves it untouched
    // fails in the true and the false cases alike.
    h.manager->unlockedNextLevel = !c.unlocked;
    // The last move both completes the goal and uses up the limit: goals are tested first, so it wins.
    h.Tap(0, 0);
    h.Advance(kMoveSettles);
    EXPECT_TRUE(h.scene->GameFinished()) << "level " << c.levelId;
    EXPECT_EQ(h.NextLevel(), c.expectedNext) << "level " << c.levelId;
    EXPECT_EQ(h.manager->unlockedNextLevel, c.unlocked) << "level " << c.levelId;
  }
}

TEST(GameSceneLevel, AMoveThatMeetsNoGoalLetsPlayGoOn) {
  GameHarness h(PairsLevel(5));
  h.Tap(0, 0);
  h.Advance(kMoveSettles);
  EXPECT_FALSE(h.scene->GameFinished());
  EXPECT_EQ(h.LimitText(), "4");
  EXPECT_EQ(h.Hud()->limitTitleText->text, "Moves");
}

TEST(GameSceneLevel, ACollectGoalIsMetByTheBlocksOfItsKind) {
  LevelLayout def = PairsLevel(5);
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block2", "amount": 2})";
  GameHarness h(def);
  h.Tap(0, 0);
  h.Advance(kMoveSettles);
  EXPECT_FALSE(h.scene->GameFinished());
  // The first move took only Block1, which does not count towards the goal. This one takes the two
  // Block2 it asks for.
  h.Tap(2, 0);
  h.Advance(kMoveSettles);
  EXPECT_TRUE(h.scene->GameFinished());
  EXPECT_EQ(h.NextLevel(), 2);
}

TEST(GameSceneLevel, TheLastTenSecondsTick) {
  GameHarness h(PairsLevel(12, "Time"), kBoardConfiguration, 0, 11, true);
  auto ticks = [&h] {
    auto played = h.PlayedSounds();
    return std::count(played.begin(), played.end(), "Tick");
  };
  // A limit of 12 shows 00:11 from the start. One second later 00:10 gives the first tick, and 9,
  // 8 and 7 bring the count to 4.
  EXPECT_EQ(ticks(), 0) << "00:11 does not tick";
  h.Advance(1.0);
  EXPECT_EQ(ticks(), 1) << "00:10 does";
  h.Advance(3.0);
  EXPECT_EQ(ticks(), 4);
}

TEST(GameSceneLevel, AContinueOnATimeLevelRestartsTheCountdownWithTheExtraTime) {
  // With a limit of 1 the display is at 00:00 from the start, so the level ends after a single
  // second.
  GameHarness h(PairsLevel(1, "Time"));
  h.Advance(1.1);
  ASSERT_TRUE(h.scene->GameFinished());
  h.scene->Continue();
  EXPECT_FALSE(h.scene->GameFinished());
  EXPECT_EQ(h.LimitText(), "00:14") << "15 extra seconds, the first taken at once";
  // Continued between two frames: its second counts from the next frame on.
  h.Advance(1.0 + 1.0 / 60);
  EXPECT_EQ(h.LimitText(), "00:13");
}

TEST(GameSceneLevel, TheSceneSoundsExistWhileTheSceneLives) {
  GameHarness h(PairsLevel(5), kBoardConfiguration, 0, 11, true);
  // The pointer is taken while the scene lives and used after its object is destroyed, so the test
  // relies on the sound manager outliving the scene.
  auto* sounds = Brixel::Core::SoundManager::Instance;
  ASSERT_NE(sounds, nullptr);
  EXPECT_TRUE(sounds->HasSound("Tick"));
  h.world->Destroy(h.scene->gameObject);
  h.world->Step();
  EXPECT_FALSE(sounds->HasSound("Tick"));
}
