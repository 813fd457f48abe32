// A tap on the board: group destruction with overlays and special neighbours, scores, penalty, boosters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/ScoreText.h"
#include "platform/render/Animator.h"

using namespace BrixelTest;
using Brixel::Engine::GameObject;
using Brixel::Game::Common::BlockerType;
using Brixel::Game::Common::BlockType;

namespace {

// The texts of the floating scores on screen.
std::vector<std::string> FloatingScores(const GameHarness& h) {
  std::vector<std::string> out;
  // The result follows the order of the search, which nothing here fixes. The tests therefore
  // compare it with a single text or with none.
  for (auto* score : h.world->FindObjectsOfType<Brixel::Game::UI::ScoreText>())
    if (auto* text = score->text.Get()) out.push_back(text->text);
  return out;
}

}  // namespace

// Nothing advances between the tap and the checks: the blocks, the score and the move count all
// change within the tap, and the cells stay null until the later gravity pass refills them.
TEST(GameSceneTurn, APairGoesWhicheverOfItsBlocksIsTapped) {
  for (int tapped : {0, 1}) {
    LevelLayout def;
    def.rows = {"1 1 2", "3 4 2"};
    GameHarness h(def);
    h.Tap(tapped, 0);
    EXPECT_EQ(h.Kind(0, 0), "null") << "tapped " << tapped;
    EXPECT_EQ(h.Kind(1, 0), "null") << "tapped " << tapped;
    EXPECT_EQ(h.Kind(2, 0), "Block2");
    EXPECT_EQ(h.scene->gameState().score, 20);
    EXPECT_EQ(h.scene->gameState().collectedBlocks.at(BlockType::Block1), 2);
    EXPECT_EQ(h.ScoreText(), "20");
    EXPECT_EQ(h.LimitText(), "19") << "one move";
    EXPECT_EQ(FloatingScores(h), std::vector<std::string>{"+20"});
  }
}

TEST(GameSceneTurn, ALoneBlockShakesCostsThePenaltyAndNothingElse) {
  LevelLayout def;
  def.rows = {"1 2", "3 4"};
  def.limit = 10;
  def.penalty = 2;
  GameHarness h(def);
  auto* animator = h.At(0, 0)->GetComponent<Brixel::Engine::Animator>();
  // Clearing the record makes sure that a trigger found later comes from the tap and not from the
  // setup of the board.
  animator->ClearRecord();
  h.Tap(0, 0);
  h.Advance(0.5);
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  EXPECT_EQ(h.scene->gameState().score, 0);
  // 10 less the penalty of 2 gives 8: a miss does not cost a move on top.
  EXPECT_EQ(h.LimitText(), "8");
  const auto& triggers = animator->Triggers();
  EXPECT_NE(std::find(triggers.begin(), triggers.end(), "NoMatches"), triggers.end());
  EXPECT_TRUE(FloatingScores(h).empty());
}

// The two outer blocks touch only through the chained one. That both of them go shows that a
// chained block still links a group, even though it loses its chain instead of leaving.
TEST(GameSceneTurn, AChainedMemberLosesItsChainAndStays) {
  LevelLayout def;
  def.rows = {"1 1/C 1", "2 3 2"};
  GameHarness h(def);
  h.Tap(0, 0);
  EXPECT_EQ(h.Kind(0, 0), "null");
  EXPECT_EQ(h.Kind(1, 0), "Block1");
  EXPECT_EQ(h.Kind(2, 0), "null");
  EXPECT_FALSE(h.scene->Blockers()[1].has_value());
  EXPECT_EQ(h.scene->gameState().collectedBlockers.at(BlockerType::Chain), 1);
  EXPECT_EQ(h.scene->gameState().score, 30 + 10 + 10);
}

TEST(GameSceneTurn, ATapOnAChainedBlockIsIgnoredWithoutPenalty) {
  LevelLayout def;
  def.rows = {"1 1/C 1", "2 3 2"};
  // With a penalty of 3, a tap treated as a miss would show 17 and one treated as a move 19. The
  // unchanged 20 rules out both.
  def.penalty = 3;
  GameHarness h(def);
  h.Tap(1, 0);
  h.Advance(0.5);
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  EXPECT_TRUE(h.scene->Blockers()[1].has_value());
  EXPECT_EQ(h.LimitText(), "20");
}

TEST(GameSceneTurn, DoubleIceBreaksOneLayerTakesTheBlockAndShowsTheSingleIce) {
  LevelLayout def;
  def.rows = {"1 1/I2", "2 3"};
  GameHarness h(def);
  h.Tap(0, 0);
  // Unlike a chain, ice does not hold its block: the block leaves with the layer that breaks.
  EXPECT_EQ(h.Kind(1, 0), "null");
  EXPECT_EQ(h.scene->gameState().collectedBlockers.at(BlockerType::IceX2), 1);
  // Breaking the double layer counts for IceX2 and also for Ice, although the single ice it
  // reveals is still on the cell.
  EXPECT_EQ(h.scene->gameState().collectedBlockers.at(BlockerType::Ice), 1);
  ASSERT_TRUE(h.scene->Blockers()[1].has_value());
  const auto& left = *h.scene->Blockers()[1];
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->GetComponent<Brixel::Game::Common::Blocker>()->type, BlockerType::Ice);
  EXPECT_TRUE(left[0]->ActiveSelf());
  EXPECT_EQ(h.scene->gameState().score, 10 + 25 + 10);
}

TEST(GameSceneTurn, ASpecialBlockNextToTwoMembersIsHitOncePerMember) {
  struct Case {
    const char* cell;
    BlockType kind;
    int score;  // three members at 10, plus the hits on the special block
  };
  // Wood leaves at the first hit; the stone (two hits to break) takes both and breaks within the turn.
  for (const Case& c : std::vector<Case>{{"W", BlockType::Wood, 40}, {"S", BlockType::Stone, 50}}) {
    LevelLayout def;
    def.rows = {std::string(c.cell) + " 1 2", "1 1 3"};
    GameHarness h(def);
    h.Tap(0, 1);
    EXPECT_EQ(h.Kind(0, 0), "null") << c.cell;
    EXPECT_EQ(h.scene->gameState().collectedBlocks.at(c.kind), 1) << c.cell;
    EXPECT_EQ(h.scene->gameState().score, c.score) << c.cell;
  }
}

TEST(GameSceneTurn, ScoresFollowTheOverridesAndTheDefault) {
  LevelLayout def;
  def.rows = {"3 3 L", "1 2 4"};
  GameHarness h(def);
  h.Tap(0, 0);
  // Block3 scores 20 a block where Block1 scores 10. The lollipop adds 10 once, since only the
  // second member touches it.
  EXPECT_EQ(h.scene->gameState().score, 20 + 20 + 10);
  EXPECT_EQ(h.Kind(2, 0), "null");
  EXPECT_EQ(h.scene->gameState().collectedBlocks.at(BlockType::Lollipop), 1);
  // The whole turn shares one floating text with the sum, not one text for each block.
  EXPECT_EQ(FloatingScores(h), std::vector<std::string>{"+50"});
}

TEST(GameSceneTurn, LargeGroupsLeaveTheBoosterOfTheirSize) {
  struct Case {
    int size;
    std::vector<std::string> expected;
  };
  // Five blocks leave a line bomb of either direction, so both results are accepted. Four are
  // still too few for a booster.
  const std::vector<Case> cases = {
      {4, {"null"}},
      {5, {"HorizontalBomb", "VerticalBomb"}},
      {6, {"Dynamite"}},
      {7, {"ColorBomb"}},
  };
  for (const auto& c : cases) {
    std::string top, bottom;
    // The top row starts with exactly the wanted number of 1s and goes on with alternating 2s and
    // 3s; size 5 gives 1 1 1 1 1 2 3 2. The bottom row has no 1s, so nothing there can enlarge the
    // group.
    for (int x = 0; x < 8; ++x) {
      top += x < c.size ? "1 " : (x % 2 ? "2 " : "3 ");
      bottom += x % 2 ? "4 " : "2 ";
    }
    LevelLayout def;
    def.rows = {top, bottom};
    GameHarness h(def);
    h.Tap(0, 0);
    // The booster appears on the tapped cell itself, and the other cells of the group are empty
    // until gravity runs.
    const std::string kind = h.Kind(0, 0);
    EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), kind), c.expected.end())
        << "group of " << c.size << " left " << kind;
    for (int x = 1; x < c.size; ++x) EXPECT_EQ(h.Kind(x, 0), "null") << "group of " << c.size;
  }
}

TEST(GameSceneTurn, APressOutsideTheBoardDoesNothing) {
  LevelLayout def;
  def.rows = {"1 1 2 3 2 3", "2 2 3 2 3 2"};
  def.penalty = 1;
  GameHarness h(def);
  // The point is near the bottom-left corner of the 540 x 960 screen, with y counted from the top.
  // The limit would betray a press wrongly mapped to a cell, because a group costs a move and a
  // miss costs the penalty of 1.
  h.TapScreen(4, 955);
  h.Advance(0.5);
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  EXPECT_EQ(h.LimitText(), "20");
}

TEST(GameSceneTurn, ATappedBoosterGoesOffAndCostsAMove) {
  LevelLayout def;
  def.rows = {"1 H 2", "3 4 3"};
  GameHarness h(def);
  h.Tap(1, 0);
  EXPECT_EQ(h.Kind(1, 0), "null");
  EXPECT_EQ(h.Kind(0, 0), "null") << "the line took its row";
  EXPECT_EQ(h.Kind(2, 0), "null");
  // The block right below the booster stays, so the effect is limited to the row.
  EXPECT_EQ(h.Kind(1, 1), "Block4");
  EXPECT_EQ(h.LimitText(), "19");
  EXPECT_GT(h.scene->gameState().score, 0);
}

TEST(GameSceneTurn, AnOpenPopupStopsBoardInput) {
  LevelLayout def;
  def.rows = {"1 1 2", "3 4 3"};
  GameHarness h(def);
  // An ordinary object is enough as a popup: input stops because the list has an entry, whatever
  // the object is. The same tap works once the list is cleared, so nothing else was blocking it.
  auto* popup = h.world->CreateObject("SomePopup");
  h.scene->CurrentPopups.push_back(popup->Ref());
  h.Tap(0, 0);
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  h.scene->CurrentPopups.clear();
  h.Tap(0, 0);
  EXPECT_EQ(h.Kind(0, 0), "null");
}

TEST(GameSceneTurn, TheFloatingScoreRisesFromTheTappedCell) {
  LevelLayout def;
  def.rows = {"1 1 2 3 2 3", "2 3 4 2 3 2"};
  GameHarness h(def);
  const auto cell = h.ScreenPointOf(0, 0);
  h.Tap(0, 0);
  auto texts = h.world->FindObjectsOfType<Brixel::Game::UI::ScoreText>();
  ASSERT_EQ(texts.size(), 1u);
  auto* rect = texts[0]->rect.Get();
  ASSERT_NE(rect, nullptr);
  auto corners = rect->GetWorldCorners();  // screen pixels, bottom-left origin
  const float centreX = (corners[0].x + corners[2].x) / 2;
  const float centreY = (corners[0].y + corners[2].y) / 2;
  EXPECT_NEAR(centreX, cell.x, 2.0f);
  // ScreenPointOf counts y from the top and the corners count it from the bottom, so one has to be
  // flipped against the height of 960.
  const float startY = 960 - cell.y;
  // Only a lower bound, as the text may already have begun to rise.
  EXPECT_GE(centreY, startY - 2.0f);
  h.Advance(1.1);
  corners = rect->GetWorldCorners();
  EXPECT_NEAR((corners[0].y + corners[2].y) / 2, startY + 150, 3.0f) << "150 units higher after a second";
  EXPECT_NEAR(texts[0]->text->color.a, 0.0f, 1e-3) << "faded out";
}

TEST(GameSceneTurn, EachBreakSoundsAndTheRefillDrops) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    std::vector<std::string> sounds;  // each must have played
  };
  // In the ice and chain cases the tap goes to the uncovered member, because a tap on a chained
  // block would be ignored.
  const std::vector<Case> cases = {
      {"lone block", {"1 2", "3 4"}, 0, 0, {"CubePressError"}},
      {"pair", {"1 1", "3 4"}, 0, 0, {"CubePress", "Drop"}},
      {"ice", {"1/I 1", "3 4"}, 1, 0, {"IceBreak", "CubePress"}},
      {"chain", {"1/C 1", "3 4"}, 1, 0, {"ChainBreak", "CubePress"}},
  };
  for (const auto& c : cases) {
    LevelLayout def;
    def.rows = c.rows;
    GameHarness h(def, kBoardConfiguration, 0, 11, true);
    h.Tap(c.x, c.y);
    // The drop sound belongs to the refill, so it needs this wait, while the breaks happen in the
    // tap.
    h.Advance(1.0);
    auto played = h.PlayedSounds();
    for (const auto& sound : c.sounds)
      EXPECT_NE(std::find(played.begin(), played.end(), sound), played.end()) << c.name << ": " << sound;
  }
}

TEST(GameSceneTurn, TripleOverlaysBreakChainThenDoubleIceThenTheIceThatWasHidden) {
  // The pair's other member is refilled with the same colour, so that each tap hits the cell once more.
  LevelLayout def;
  def.rows = {"5/I2C 5", "3 4"};
  GameHarness h(def);
  struct Step {
    BlockerType broken;
    size_t left;
    bool innermostShown;
  };
  // Each entry gives the layer that must be outermost before the tap and the number of layers
  // after it: 3 become 2, then 1, then none. The inner ice stays hidden until the double layer
  // above it is gone.
  const std::vector<Step> steps = {
      {BlockerType::Chain, 2, false},
      {BlockerType::IceX2, 1, true},
      {BlockerType::Ice, 0, true},
  };
  for (const auto& s : steps) {
    const auto& list = *h.scene->Blockers()[0];
    ASSERT_EQ(list.back()->GetComponent<Brixel::Game::Common::Blocker>()->type, s.broken);
    // Taken before the tap, because the tap shortens the list and in the last round removes it,
    // after which the reference above must not be used.
    GameObject* innermost = list.front();
    h.Tap(1, 0);
    if (s.left == 0) {
      EXPECT_FALSE(h.scene->Blockers()[0].has_value());
    } else {
      ASSERT_EQ(h.scene->Blockers()[0]->size(), s.left);
      EXPECT_EQ(innermost->ActiveSelf(), s.innermostShown) << Brixel::Game::Common::ToString(s.broken);
    }
    // The refill has to land before the next round. The check on its colour guards that round,
    // which needs a 5 here to form the pair again.
    h.Advance(1.0);
    ASSERT_EQ(h.Kind(1, 0), "Block5");
  }
  // The double layer adds one Ice when it breaks and the revealed ice adds the other.
  EXPECT_EQ(h.scene->gameState().collectedBlockers.at(BlockerType::Ice), 2) << "one from the double layer";
}
