// The level round of the game scene: the award of leftover moves, the end-of-level popups and what they
// save, hints and regeneration, booster mode, and the development level jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/BuyBoosterButton.h"
#include "screens/Popup.h"

using namespace BrixelTest;
using Brixel::Engine::GameObject;

namespace {

// After a move, the end of its gravity sequence (0.1 s, the pass, 0.5 s) decides.
constexpr double kMoveSettles = 0.7;
// The length of one world step, used as the unit for the time tolerances.
constexpr double kFrame = 1.0 / 60;

// Gives the class names in the order of the scene's list. References to destroyed popups and
// objects without a Popup component are left out, so an empty result means that no real popup is
// open.
std::vector<std::string> OpenPopups(const GameHarness& h) {
  std::vector<std::string> names;
  for (const auto& ref : h.scene->CurrentPopups)
    if (GameObject* popup = ref.Get())
      if (auto* component = popup->GetComponent<Brixel::Game::Popups::Popup>())
        names.push_back(component->Marks().ClassName());
  return names;
}

// An entry may be null, so it is tested before its component is read; the condition then adds 1
// for a booster and 0 otherwise.
int BoostersOnBoard(const GameHarness& h) {
  int n = 0;
  for (GameObject* object : h.scene->tileEntities)
    n += object && object->GetComponent<Brixel::Game::Common::Booster>() != nullptr;
  return n;
}

// Won by the first pair: a score goal of 20 on a board of pairs.
LevelLayout WonByTheFirstTap(int limit) {
  // No other neighbours on this board match, so (0, 0) and (1, 0) are the only group until the
  // first move.
  LevelLayout def;
  def.rows = {"1 1 2 3", "4 5 6 7", "2 3 4 5", "6 7 2 3"};
  def.limit = limit;
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 20})";
  // The winning tap passes 10 but stays far below the second mark, so a win is worth exactly one
  // star.
  def.score1 = 10;
  def.score2 = 1000000;
  def.score3 = 2000000;
  return def;
}

}  // namespace

TEST(GameSceneFlow, LeftoverMovesBecomeBoostersThatAllGoOffBeforeTheWinPopup) {
  LevelLayout def = WonByTheFirstTap(4);
  def.awardBoosters = true;
  GameHarness h(def);
  h.Tap(0, 0);  // wins, 3 moves left
  struct Change {
    double time;
    int limit;
    int boosters;
  };
  std::vector<Change> changes;
  // Read after the tap and before any step, with 3 moves and no boosters, so the first recorded
  // change is the first award.
  int lastLimit = h.scene->CurrentLimit(), lastBoosters = BoostersOnBoard(h);
  double winPopupAt = -1;
  // Steps frame by frame to catch the moment of each change. The 12 s bound ends the loop if no
  // popup ever opens.
  for (double t = 0; t < 12 && winPopupAt < 0; t += kFrame) {
    h.world->Step();
    const int limit = h.scene->CurrentLimit(), boosters = BoostersOnBoard(h);
    // A frame that changes both numbers makes one entry. An award lowers the counter and adds its
    // booster in the same frame, or there would be more than six entries.
    if (limit != lastLimit || boosters != lastBoosters) changes.push_back({h.world->Time(), limit, boosters});
    lastLimit = limit;
    lastBoosters = boosters;
    if (!OpenPopups(h).empty()) winPopupAt = h.world->Time();
  }
  // Three awards (counter 2, 1, 0), then three detonations.
  ASSERT_EQ(changes.size(), 6u);
  const std::vector<std::pair<int, int>> expected = {{2, 1}, {1, 2}, {0, 3}, {0, 2}, {0, 1}, {0, 0}};
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].limit, expected[i].first) << "change " << i;
    EXPECT_EQ(changes[i].boosters, expected[i].second) << "change " << i;
  }
  // The first booster after the end check (0.6 s), a second of waiting and the praise text's 1.5 s.
  EXPECT_NEAR(changes[0].time, 0.6 + 2.5, 3 * kFrame);
  for (size_t i = 1; i < 3; ++i) EXPECT_NEAR(changes[i].time - changes[i - 1].time, 0.25, 2 * kFrame);
  // Starts at 4, because the pause between the last award (2) and the first detonation (3) has its
  // own length and is not checked here.
  for (size_t i = 4; i < 6; ++i) EXPECT_NEAR(changes[i].time - changes[i - 1].time, 0.5, 2 * kFrame);
  EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"WinPopup"});
  EXPECT_NEAR(winPopupAt - changes[5].time, 0.5, 3 * kFrame) << "the popup opens after the last detonation";
  EXPECT_GT(h.scene->gameState().score, 20) << "the detonations scored";
}

TEST(GameSceneFlow, TheWinSavesStarsAndBestScoreOnlyWhenBetter) {
  struct Case {
    int storedStars, storedScore;
    int expectedStars, expectedScoreAtLeast;
  };
  // The first case has nothing stored and must save 1 star and the score; the second holds better
  // values than this win can reach, and they must survive.
  for (const Case& c : std::vector<Case>{{0, 0, 1, 20}, {3, 1000000, 3, 1000000}}) {
    GameHarness h(WonByTheFirstTap(4));
    auto& settings = Brixel::Core::GameSettings::Instance();
    settings.SetLevelStars(1, c.storedStars);
    settings.SetLevelScore(1, c.storedScore);
    h.Tap(0, 0);
    h.Advance(kMoveSettles + 1.0);
    EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"WinPopup"});
    EXPECT_EQ(settings.GetLevelStars(1), c.expectedStars);
    EXPECT_GE(settings.GetLevelScore(1), c.expectedScoreAtLeast);
    // At least the stored score would also hold for a larger wrong value, so the better score is
    // compared exactly.
    if (c.storedScore > 20) {
      EXPECT_EQ(settings.GetLevelScore(1), c.storedScore);
    }
  }
}

TEST(GameSceneFlow, OutOfMovesOpensTheRevivePopupAfterAPraiseTextAndCountsIt) {
  LevelLayout def = WonByTheFirstTap(1);
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})";
  GameHarness h(def);
  h.Tap(0, 0);
  // 2.7 s in total, while the text ends at about 0.6 + 0.75 + 1.5 = 2.85 s. The 0.2 s below passes
  // that point.
  h.Advance(0.6 + 0.75 + 1.35);  // the end check 0.6 s after the tap, then 0.75 s and the text
  EXPECT_TRUE(OpenPopups(h).empty()) << "the failed text shows for 1.5 s first";
  h.Advance(0.2);
  EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"NoMovesOrTimePopup"});
  EXPECT_EQ(h.scene->Round()->ReviveTimes(), 1);
}

TEST(GameSceneFlow, LosingTakesOneLife) {
  GameHarness h(WonByTheFirstTap(1));
  // Only the difference counts, so the test does not depend on how many lives there are to begin
  // with.
  const int lives = Brixel::Core::GameSettings::Instance().NumLives();
  h.scene->OpenLosePopup();
  h.world->RunFrames(3);
  EXPECT_EQ(Brixel::Core::GameSettings::Instance().NumLives(), lives - 1);
  EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"LosePopup"});
}

TEST(GameSceneFlow, NoMoveIsTakenOnceTheLimitIsUsedUp) {
  LevelLayout def = WonByTheFirstTap(1);
  // The last row now starts with a second pair at (0, 3) and (1, 3), which would be a valid move
  // if one were left.
  def.rows = {"1 1 2 3", "4 5 6 7", "2 3 4 5", "6 6 2 3"};
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})";
  GameHarness h(def);
  h.Tap(0, 0);  // the last move
  ASSERT_EQ(h.scene->CurrentLimit(), 0);
  // Makes sure that the second tap comes in the gap between the last move and the end check, which
  // is the case under test.
  ASSERT_GT(h.scene->PendingGravityRoutines(), 0) << "the last move is still falling";
  const int score = h.scene->gameState().score;
  // The object is kept as well as its kind: a pair that was played and refilled by the same kind
  // would still be a different object.
  GameObject* pair = h.At(0, 3);
  h.Tap(0, 3);  // a real pair, tapped while the last move falls
  EXPECT_EQ(h.scene->gameState().score, score);
  EXPECT_EQ(h.At(0, 3), pair) << "the pair stays";
  EXPECT_EQ(h.Kind(1, 3), "Block6");
  // The ignored tap must not hold up the end of the level: the popup is due at about 2.85 s, and
  // this waits 3.05 s.
  h.Advance(kMoveSettles + 0.75 + 1.6);
  EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"NoMovesOrTimePopup"});
}

TEST(GameSceneFlow, APenaltyRunningWhenTheLevelEndsRestartsNoCountdown) {
  LevelLayout def = WonByTheFirstTap(30);
  def.limitType = "Time";
  def.penalty = 10;
  GameHarness h(def);
  h.Tap(3, 0);  // a lone block: the penalty steps the clock down over a second
  h.Tap(0, 0);  // the winning pair, decided while the penalty still runs
  // 1.2 s, enough for both the end check and the penalty's own second to pass.
  h.Advance(kMoveSettles + 0.5);
  ASSERT_TRUE(h.scene->GameFinished());
  const int limit = h.scene->CurrentLimit();
  // A countdown started again by the finished penalty would show within these three seconds.
  h.Advance(3);
  EXPECT_EQ(h.scene->CurrentLimit(), limit) << "the clock stopped with the level";
}

TEST(GameSceneFlow, AHintFollowsFiveIdleSecondsAndAPressEndsIt) {
  GameHarness h(WonByTheFirstTap(20));
  // 4.9 s is still too early, and the 0.2 s below carries it to 5.1 s, so the two checks close in
  // on the five seconds from both sides.
  h.Advance(4.9);
  EXPECT_TRUE(h.scene->Round()->Hint().empty());
  h.Advance(0.2);
  EXPECT_EQ(h.scene->Round()->Hint(), (std::vector<int>{0, 1})) << "the only pair: (0, 0) and (1, 0)";
  h.Tap(3, 3);  // a lone block
  EXPECT_TRUE(h.scene->Round()->Hint().empty());
}

TEST(GameSceneFlow, ABoardWithoutAFreeGroupIsRegeneratedAndKeepsItsBoosters) {
  LevelLayout def;
  // Both pairs lie under ice, so no group is free although equal blocks touch. D is a Dynamite at
  // (2, 0).
  def.rows = {"1/I 1/I D", "2/I 2/I 3"};
  // With a single colour the new blocks can only be Block7, which makes the regenerated board
  // predictable.
  def.colors = R"("ColorBlock7")";
  GameHarness h(def);
  h.Advance(5.1);
  EXPECT_EQ(OpenPopups(h), std::vector<std::string>{"RegenLevelPopup"});
  // The popup comes first; the board still has its old blocks at this moment and changes within
  // the next two seconds.
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  h.Advance(2.0);
  EXPECT_EQ(h.Kind(0, 0), "Block7");
  EXPECT_EQ(h.Kind(2, 1), "Block7");
  EXPECT_EQ(h.Kind(2, 0), "Dynamite") << "boosters stay where they are";
  EXPECT_EQ(h.scene->Blockers()[0]->size(), 1u) << "the ice stays";
  h.Advance(1.5);
  EXPECT_TRUE(OpenPopups(h).empty()) << "the popup closes itself 3 s after it opened";
}

TEST(GameSceneFlow, BoosterModePlacesTheChosenKindWithoutAMove) {
  LevelLayout def = WonByTheFirstTap(20);
  // The chain is on (1, 0), the partner of (0, 0): it must refuse a booster and yet take part in a
  // move.
  def.rows = {"1 1/C 2 3", "4 5 6 7"};
  GameHarness h(def);
  Brixel::Core::GameSettings::Instance().SetNumBoosters(Brixel::Game::Common::BoosterType::HorizontalBomb, 2);
  Brixel::Game::UI::BuyBoosterButton* button =
      h.scene->BoosterButton(Brixel::Game::Common::BoosterType::HorizontalBomb);
  ASSERT_NE(button, nullptr);
  h.scene->OnBoosterButtonPressed(button->boosterType);
  ASSERT_TRUE(h.scene->BoosterMode());
  // Longer than the five idle seconds that bring a hint outside booster mode.
  h.Advance(6);
  EXPECT_TRUE(h.scene->Round()->Hint().empty()) << "no hint in booster mode";
  h.Tap(1, 0);  // chained: ignored, the mode stays
  EXPECT_TRUE(h.scene->BoosterMode());
  EXPECT_EQ(h.Kind(1, 0), "Block1");
  h.Tap(2, 0);
  EXPECT_FALSE(h.scene->BoosterMode());
  EXPECT_EQ(h.Kind(2, 0), "HorizontalBomb") << "exactly the chosen direction";
  EXPECT_EQ(h.scene->CurrentLimit(), 20);
  // One of the two was spent by the placement; the press on the chained block cost nothing.
  EXPECT_EQ(Brixel::Core::GameSettings::Instance().GetNumBoosters(
                Brixel::Game::Common::BoosterType::HorizontalBomb),
            1);
  h.Tap(0, 0);  // at once, while the overlay fades out: the pair with the chained block is played
  EXPECT_EQ(h.scene->CurrentLimit(), 19) << "the fading overlay never stops a board press";
}

TEST(GameSceneFlow, TheNextLevelJumpStaysOnTheLastLevelAndNeverLowersTheFrontier) {
  // Level numbers far past the shipped ones, so that 1002 is surely missing.
  auto levelNumbered = [](int id) {
    LevelLayout def = WonByTheFirstTap(20);
    def.id = id;
    return def;
  };
  // The stored frontier lies far ahead of the level being played, so a jump that simply stored its
  // target would lower it.
  GameHarness h(levelNumbered(1000), kBoardConfiguration, /*storedNextLevel=*/2000);
  Brixel::Engine::Resources::OverrideText("Levels/1001", LevelJson(levelNumbered(1001)));
  h.scene->OnNextLevel();
  EXPECT_EQ(h.scene->level.id, 1001);
  EXPECT_EQ(h.NextLevel(), 2000) << "the frontier stays where it was";
  EXPECT_TRUE(h.scene->GameStarted()) << "play starts at once";
  // A jump to a missing level must change nothing: the level, the last selected level and the
  // running game are all checked after it.
  h.scene->OnNextLevel();  // there is no level 1002
  EXPECT_EQ(h.scene->level.id, 1001);
  EXPECT_EQ(h.manager->lastSelectedLevel, 1001);
  EXPECT_FALSE(h.scene->GameFinished()) << "the level goes on";
  h.scene->OnBackLevel();
  EXPECT_EQ(h.scene->level.id, 1000);
}
