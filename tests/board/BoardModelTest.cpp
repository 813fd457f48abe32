// The board's rules on the model alone: group search, the tap turn, overlays, gravity, collectables,
// boosters and scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace BrixelTest {
namespace {

using Brixel::Game::Common::BoardEvent;
using Brixel::Game::Common::BoardEvents;
using Brixel::Game::Common::Tile;
using Brixel::Game::Common::TurnResult;
using Rows = std::vector<std::string>;

// Whether cells still wait for their refill.
bool HasGaps(const Brixel::Game::Common::BoardModel& board) {
  // A tap leaves its destroyed cells as gaps, and a gravity pass fills them, so this tells a
  // settled board from one in the middle of a turn.
  return std::any_of(board.cells.begin(), board.cells.end(),
                     [](const Brixel::Game::Common::Cell& c) { return c.tile.IsNone(); });
}

// ---- Group search ----

TEST(BoardGroups, DepthFirstFromTheTappedBlockAboveBelowLeftRight) {
  // The expected list is compared in order, so the test fixes the path of the search as well as
  // its members.
  Rules r({"1 1 2",  //
           "1 2 2",  //
           "1 1 1"});
  // From (1,0): left to (0,0), below to (0,1), below to (0,2), right to (1,2), right to (2,2).
  EXPECT_EQ(r.board.GetMatches(r.At(1, 0)),
            (std::vector<int>{r.At(1, 0), r.At(0, 0), r.At(0, 1), r.At(0, 2), r.At(1, 2), r.At(2, 2)}));
  // Equal blocks that touch only at a corner are no neighbours, and a lone block gives an empty
  // list, not a group of one.
  EXPECT_TRUE(Rules({"1 2", "2 1"}).board.GetMatches(0).empty());
}

TEST(BoardGroups, OverlaysDoNotStopAGroupButBoostersAndGapsDo) {
  // The first three blocks join through chain and ice. The bomb at 3 cuts off the block at 4,
  // which is then alone and has no group.
  Rules r({"1/C 1/I 1/I2C H 1"});
  EXPECT_EQ(r.board.GetMatches(0).size(), 3u);
  EXPECT_TRUE(r.board.GetMatches(4).empty());
}

TEST(BoardGroups, TheLargestBoardInOneColourIsOneGroup) {
  // 50 x 50 is the largest board a level file may have; the search keeps its own stack, whatever the size.
  Rows rows(50, std::string());
  // Cells in a row are parted by one space, so the first one goes without.
  for (auto& row : rows)
    for (int x = 0; x < 50; ++x) row += x ? " 2" : "2";
  Rules r(rows);
  EXPECT_EQ(r.board.GetMatches(r.At(25, 25)).size(), 2500u);
}

// ---- The tap turn ----

TEST(BoardTurn, APairIsDestroyedAndScored) {
  // Two blocks at 20 make 40. The tap itself refills nothing: both cells stay gaps until
  // ApplyGravity or Settle runs.
  Rules r({"3 3 1"});
  const TurnResult turn = r.board.Tap(0, r.random);
  EXPECT_EQ(turn.kind, TurnResult::Kind::Group);
  EXPECT_EQ(turn.score, 40);  // Block3 scores 20
  EXPECT_EQ(r.board.gameState.score, 40);
  EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Block3), 2);
  EXPECT_EQ(RowsOf(r.board), (Rows{". . 1"}));
}

TEST(BoardTurn, ALoneBlockMatchesNothingAndChangesNothing) {
  // NoMatch is the answer for a free colour block without an equal neighbour; the presses of the
  // next test are Ignored instead.
  Rules r({"1 2"});
  EXPECT_EQ(r.board.Tap(0, r.random).kind, TurnResult::Kind::NoMatch);
  EXPECT_EQ(r.board.gameState.score, 0);
  EXPECT_EQ(RowsOf(r.board), (Rows{"1 2"}));
}

TEST(BoardTurn, PressesThatStartNoTurn) {
  struct Case {
    const char* name;
    Rows rows;
    int cell;
  };
  // Two lollipops or two empty markers side by side are no group either. The board of the last
  // case has the cells 0 and 1, so 2 is the first index past its end.
  for (const Case& c : {Case{"chained block", {"1/C 1"}, 0}, Case{"special block", {"L L"}, 0},
                        Case{"empty marker", {"E E"}, 0}, Case{"chained booster", {"D/C 1"}, 0},
                        Case{"off the board", {"1 1"}, 2}}) {
    Rules r(c.rows);
    // The whole board is copied and compared, so a changed score or counter would show as well as
    // a changed tile.
    const auto before = r.board;
    EXPECT_EQ(r.board.Tap(c.cell, r.random).kind, TurnResult::Kind::Ignored) << c.name;
    EXPECT_EQ(r.board, before) << c.name;
  }
}

TEST(BoardTurn, WhatEachOverlayDoesToAGroupMember) {
  struct Case {
    const char* name;
    Rows rows;
    Rows after;
    int score;
    int chains, doubles, ices;
  };
  // The scores add up from left to right. In the first case the tapped block gives 10, the chain
  // 30 and the third block 10; the chained block passes the group on but stays. Double ice gives
  // 25 and raises both ice counters, and its block goes while one ice remains. With a chain over
  // ice only the chain is hit, so the sum is 40 and both the block and its ice are left.
  for (const Case& c : {
           Case{"chain frees, block stays", {"1 1/C 1"}, {". 1 ."}, 10 + 30 + 10, 1, 0, 0},
           Case{"ice breaks with its block", {"1 1/I"}, {". ."}, 10 + 10 + 10, 0, 0, 1},
           Case{"double ice leaves one ice", {"1 1/I2"}, {". ./I"}, 10 + 25 + 10, 0, 1, 1},
           Case{"chain over ice goes first", {"1 1/IC"}, {". 1/I"}, 10 + 30, 1, 0, 0},
       }) {
    Rules r(c.rows);
    const TurnResult turn = r.board.Tap(0, r.random);
    EXPECT_EQ(RowsOf(r.board), c.after) << c.name;
    EXPECT_EQ(turn.score, c.score) << c.name;
    // The lookup throws on a missing key, so every blocker kind needs its entry in the counters
    // even when the count is 0.
    EXPECT_EQ(r.board.gameState.collectedBlockers.at(BlockerType::Chain), c.chains) << c.name;
    EXPECT_EQ(r.board.gameState.collectedBlockers.at(BlockerType::IceX2), c.doubles) << c.name;
    EXPECT_EQ(r.board.gameState.collectedBlockers.at(BlockerType::Ice), c.ices) << c.name;
  }
}

TEST(BoardTurn, SpecialNeighboursTakeOneHitPerAdjacentMember) {
  // The wood leaves at the first member's hit; the stone takes both hits and breaks in the same turn.
  Rules r({"W 1 S",  //
           "1 1 1"});
  // The group is the 1 in the top row and the whole bottom row. The stone touches two members, the
  // one on its left and the one below it, which makes its two hits. Four blocks are too few for a
  // booster, so the tapped cell is a gap as well.
  r.board.Tap(r.At(1, 1), r.random);
  EXPECT_EQ(RowsOf(r.board), (Rows{". . .", ". . ."}));
  EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Wood), 1);
  EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Stone), 1);
}

TEST(BoardTurn, AStoneCountsOnlyWhenItBreaks) {
  Rules r({"1 1 S"});
  // Two blocks and one hit on the stone at 10 each make 30. The stone touches only the second
  // block, so it is cracked, shown as S*, and its counter stays at 0 until a second hit.
  const TurnResult turn = r.board.Tap(0, r.random);
  EXPECT_EQ(RowsOf(r.board), (Rows{". . S*"}));
  EXPECT_EQ(turn.score, 30);  // every hit scores, the crack too
  EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Stone), 0);
}

TEST(BoardTurn, ScoreOverridesAndACollectableThatStays) {
  Rules withLollipop({"3 3 L"});
  // The lollipop beside the second block is hit as a special neighbour and adds the default 10.
  EXPECT_EQ(withLollipop.board.Tap(0, withLollipop.random).score, 20 + 20 + 10);

  // The layout needs a goal for its collectables, since the level reader refuses a collectable
  // that no goal collects.
  LevelLayout layout;
  layout.rows = {"K1 K1 1"};
  layout.goals =
      R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 2})";
  Rules collectables(LevelOf(layout), ConfigurationForRules());
  // Destroying a collectable directly gives no points and leaves it in place; it leaves the board
  // only by being collected.
  EXPECT_EQ(collectables.board.DestroyBlock(0, collectables.random).score, 0);
  EXPECT_EQ(RowsOf(collectables.board), (Rows{"K1 K1 1"}));
}

TEST(BoardTurn, TheScoreStopsAtTheLargestInsteadOfWrappingRound) {
  Rules r({"3 3 1"});
  // The pair is worth 40 but only 10 fit. A plain addition would overflow a signed int, which C++
  // leaves undefined, so the sum has to be held at the maximum.
  r.board.gameState.score = std::numeric_limits<int>::max() - 10;
  r.board.Tap(0, r.random);
  EXPECT_EQ(r.board.gameState.score, std::numeric_limits<int>::max());
}

TEST(BoardTurn, ScoreOfEveryTileKindByClassAndType) {
  using namespace Brixel::Game::Common;
  // The first override that fits a tile decides: Block3 keeps the 20 that ConfigurationForRules
  // put in before the 99. Block2 and snow have no override and fall back to the default 10.
  GameConfiguration config = ConfigurationForRules();
  config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block3, 99));  // later: unused
  config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Stone, 30));
  config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block1, 5));
  config.tileScoreOverrides.push_back(std::make_unique<BoosterScore>(BoosterType::ColorBomb, 50));
  // A horizontal bomb has the value of Block1, whose override is a BlockScore: it does not count for it.
  struct Case {
    const char* cell;
    int score;
  };
  for (const Case& c : {Case{"3", 20}, Case{"1", 5}, Case{"2", 10}, Case{"S", 30}, Case{"N", 10},
                        Case{"H", 10}, Case{"X", 50}}) {
    // The 7 is only a neighbour of another colour; cell 0 alone is destroyed, so the returned
    // score is that of one tile.
    Rules r(LevelOf({std::string(c.cell) + " 7"}), config);
    BoardEvents events;
    EXPECT_EQ(r.board.DestroyTileEntity(0, events), c.score) << c.cell;
  }
}

// ---- Gravity and refill ----

TEST(BoardGravity, FallsPastLocksAndThroughEmptyMarkers) {
  // Every board here is one column wide, so a row number is also the cell index. A 5 in the result
  // is a refill, since the layout's palette holds Block5 only.
  struct Case {
    const char* name;
    Rows before;
    Rows after;
  };
  for (const Case& c : {
           Case{"stone holds what is above it, a gap under it stays", {"2", "S", "."}, {"2", "S", "."}},
           Case{"gap under an empty marker", {"2", "E", "."}, {"5", "E", "2"}},
           Case{"chain holds its block", {"2", "1/C", "."}, {"2", "1/C", "."}},
           Case{"a chained empty marker holds what is above it", {"2", "E/C", "."}, {"2", "E/C", "."}},
           Case{"ice stays on its cell", {"2", "./I", "1"}, {"5", "2/I", "1"}},
           Case{"wood holds what is above it", {"2", "W", "."}, {"2", "W", "."}},
           Case{"column keeps its order", {"1", "2", ".", "3", "."}, {"5", "5", "1", "2", "3"}},
       }) {
    // A gap ("." or "./I") is drawn as a block and emptied before the pass.
    Rows rows;
    // Only the first character is replaced, so "./I" becomes "1/I" and keeps its ice.
    for (const auto& row : c.before) rows.push_back(row[0] == '.' ? "1" + row.substr(1) : row);
    Rules r(LevelOf(rows), ConfigurationForRules());
    for (int y = 0; y < r.board.height; ++y)
      if (c.before[static_cast<size_t>(y)][0] == '.')
        r.board.cells[static_cast<size_t>(y)].tile = Tile::None();
    // In the last case 1, 2 and 3 drop to the bottom three cells in their old order and two new
    // blocks fill the top. Under a stone, a wood or a chained cell the gap stays open: nothing
    // falls past the lock, and no refill is made below it.
    r.board.ApplyGravity(r.random);
    EXPECT_EQ(RowsOf(r.board), c.after) << c.name;
  }
}

TEST(BoardGravity, NewBlocksOfAColumnStartStackedAboveIt) {
  Rules r({"1", "1", "1", "2"});
  // Three blocks make a group but no booster, so the cells 0, 1 and 2 are all gaps when gravity
  // runs.
  r.board.Tap(0, r.random);
  std::vector<std::pair<int, int>> spawns;  // cell, stack height
  for (const auto& event : r.board.ApplyGravity(r.random))
    if (event.type == BoardEvent::Type::Spawned) spawns.emplace_back(event.cell, event.stack);
  // The topmost cell gets the greatest height: three new blocks start 3, 2 and 1 cells up, so that
  // they come down in order without overlapping.
  EXPECT_EQ(spawns, (std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {2, 1}}));
  EXPECT_FALSE(HasGaps(r.board));
  EXPECT_TRUE(r.board.ApplyGravity(r.random).empty());  // a settled board needs nothing
}

// ---- Collectables ----

Level CollectableLevel(const Rows& rows) {
  // The goal asks for three, more than any board below holds, so it is still open after one is
  // collected.
  LevelLayout layout;
  layout.rows = rows;
  layout.goals =
      R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 3})";
  return LevelOf(layout);
}

TEST(BoardCollectables, CollectedOnlyWhenResting) {
  struct Case {
    const char* name;
    Rows rows;
    int collected;
  };
  // The bottom edge and an empty marker at the bottom both count as ground. A gap does not,
  // because the collectable has still to fall, and a chain keeps it from being collected even on
  // the bottom row.
  for (const Case& c : {Case{"on the bottom row", {"1", "K1"}, 1}, Case{"on an empty marker", {"K1", "E"}, 1},
                        Case{"above a gap", {"K1", "1"}, 0}, Case{"under a chain", {"1", "K1/C"}, 0},
                        Case{"above another tile", {"K1", "2"}, 0}}) {
    Rules r(CollectableLevel(c.rows), ConfigurationForRules());
    // The gap is made by hand, as a layout starts with every cell filled.
    if (std::string(c.name) == "above a gap") r.board.cells[1].tile = Tile::None();
    r.board.CheckForCollectables();
    EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Collectable1), c.collected) << c.name;
  }
}

TEST(BoardCollectables, RefillsMakeOnlyWhatTheGoalsStillNeed) {
  // The goal needs three and one is on the board already, so two may still be made. With a chance
  // of 100 the first two refills are those two, and then only blocks follow.
  Level level = CollectableLevel({"1 K1 2"});
  level.collectableChance = 100;
  Rules r(level, ConfigurationForRules());
  std::vector<Tile> made;
  // The new tiles are never put on the board, so CreateNewBlock must itself count down what is
  // still needed.
  for (int i = 0; i < 4; ++i) made.push_back(r.board.CreateNewBlock(r.random));
  EXPECT_EQ(made, (std::vector<Tile>{Tile::Of(BlockType::Collectable1), Tile::Of(BlockType::Collectable1),
                                     Tile::Of(BlockType::Block5), Tile::Of(BlockType::Block5)}));
}

TEST(BoardCollectables, WithoutACollectableGoalNoRefillIsACollectable) {
  LevelLayout layout;
  layout.rows = {"1 2"};
  layout.collectableChance = 100;
  // Even a chance of 100 makes no collectable while the list of needed ones is empty.
  Rules r(LevelOf(layout), ConfigurationForRules());
  EXPECT_TRUE(r.board.rules().neededCollectables.empty());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.board.CreateNewBlock(r.random), Tile::Of(BlockType::Block5));
}

TEST(BoardCollectables, SettleCollectsAndClosesTheGap) {
  Rules r(CollectableLevel({"K1", "1", "1"}), ConfigurationForRules());
  // The tap clears the two cells under the collectable for 20 points. Settle then lets it fall to
  // the bottom, collects it and refills the whole column.
  r.board.Tap(r.At(0, 1), r.random);
  r.board.Settle(r.random);
  EXPECT_EQ(r.board.gameState.collectedBlocks.at(BlockType::Collectable1), 1);
  EXPECT_EQ(r.board.gameState.score, 20);  // the collectable's floating 100 is not scored
  EXPECT_FALSE(HasGaps(r.board));
}

// ---- Boosters ----

std::vector<int> AreaOf(Rules& r, int x, int y) {
  // Some tests below resolve the same bomb twice on one board and rely on the first call leaving
  // its tiles in place.
  return r.board.Resolve(r.At(x, y), r.random).cells;
}

TEST(BoardBoosters, LinesStopAfterTheFirstStone) {
  Rules r({"1 S 1 H 1 1"});
  // The bomb comes first, then the cells to its left going outwards, then those to its right. The
  // stone at 1 is hit and ends that side, so cell 0 is not in the list.
  EXPECT_EQ(AreaOf(r, 3, 0), (std::vector<int>{3, 2, 1, 4, 5}));
}

TEST(BoardBoosters, CombosOfLineBombs) {
  // Along: three parallel lines; across wins over along: a cross.
  Rules along({"1 1 1", "1 V V", "1 1 1"});
  // The bombs stand side by side, across the columns they clear. Three columns of three cells make
  // 9.
  EXPECT_EQ(along.board.Resolve(along.At(1, 1), along.random).combo, BoardEvent::Combo::Matching);
  EXPECT_EQ(AreaOf(along, 1, 1).size(), 9u);
  Rules across({"1 1 1", "H V V", "1 1 1"});
  // This bomb has a horizontal partner on its left and a vertical one on its right, and the
  // horizontal one decides. A row and a column of three share the middle cell, hence 5.
  EXPECT_EQ(across.board.Resolve(across.At(1, 1), across.random).combo, BoardEvent::Combo::NonMatching);
  EXPECT_EQ(AreaOf(across, 1, 1).size(), 5u);
}

TEST(BoardBoosters, DynamitePairReachesPastEverythingButStones) {
  Rules r({"1 1 1 1 1",  //
           "1 1 1 S 1",  //
           "1 1 D D 1",  //
           "1 1 1 1 1",  //
           "1 1 1 1 1"});
  // The pair reaches two cells in every direction from the tapped one, which is the whole board of
  // 25. The stone up and to the right is hit but shields the three cells behind it towards that
  // corner, which leaves 22.
  const auto area = AreaOf(r, 2, 2);
  auto hit = [&](int x, int y) { return std::find(area.begin(), area.end(), r.At(x, y)) != area.end(); };
  EXPECT_TRUE(hit(3, 1));  // the stone itself
  EXPECT_FALSE(hit(3, 0));
  EXPECT_FALSE(hit(4, 0));
  EXPECT_FALSE(hit(4, 1));
  EXPECT_TRUE(hit(0, 0));
  EXPECT_EQ(area.size(), 25u - 3u);
}

TEST(BoardBoosters, ColorBombTakesOneColourOfThePaletteOrEveryColourWithAPartner) {
  Rules single({"5 X 2 5"});
  // The layout's palette holds Block5 only, so the colour is certain: both 5s are taken and the
  // bomb itself comes last.
  EXPECT_EQ(AreaOf(single, 1, 0), (std::vector<int>{0, 3, 1}));
  Rules pair({"5 X X 2 L"});
  // With a partner the 2 goes too, and both bombs follow at the end. The lollipop at 4 is no
  // colour block and is left out.
  EXPECT_EQ(AreaOf(pair, 1, 0), (std::vector<int>{0, 3, 1, 2}));
}

TEST(BoardBoosters, AChainReactionDetonatesEachBoosterOnce) {
  Rules r({"1 1 1 1", "H 1 D 1", "1 1 1 1"});
  const TurnResult turn = r.board.Tap(r.At(0, 1), r.random);
  int resolved = 0;
  // Adding a comparison counts 1 for each event of this type, so the sum is the number of boosters
  // that went off.
  for (const auto& event : turn.events) resolved += event.type == BoardEvent::Type::BoosterResolved;
  EXPECT_EQ(resolved, 2);
  // The line's row, and the dynamite's square around it.
  EXPECT_EQ(RowsOf(r.board), (Rows{"1 . . .", ". . . .", "1 . . ."}));
}

TEST(BoardBoosters, AChainedBoosterInAnAreaLosesItsChainAndGoesOffOnlyLater) {
  // The bomb's row reaches the dynamite, but the hit is spent on the chain. The dynamite is still
  // there afterwards and only one booster has gone off.
  Rules r({"H 1 D/C 1"});
  TurnResult turn = r.board.Tap(0, r.random);
  int resolved = 0;
  for (const auto& event : turn.events) resolved += event.type == BoardEvent::Type::BoosterResolved;
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(RowsOf(r.board), (Rows{". . D ."}));
  // The gaps are refilled first, so the second tap starts from a settled board; without its chain
  // the dynamite now answers as a booster.
  r.board.Settle(r.random);
  turn = r.board.Tap(2, r.random);
  EXPECT_EQ(turn.kind, TurnResult::Kind::Booster);
  EXPECT_TRUE(r.board.at(2).tile.IsNone());
}

TEST(BoardBoosters, LargeGroupsLeaveTheMostDemandingBooster) {
  struct Case {
    const char* row;
    BoosterType expected;
  };
  // With the default thresholds six blocks leave a dynamite and seven a colour bomb, placed in the
  // tapped cell.
  for (const Case& c :
       {Case{"1 1 1 1 1 1 2", BoosterType::Dynamite}, Case{"1 1 1 1 1 1 1", BoosterType::ColorBomb}}) {
    Rules r({c.row});
    EXPECT_EQ(r.board.Tap(0, r.random).boosterCreated, c.expected) << c.row;
    EXPECT_EQ(r.board.at(0).tile, Tile::Of(c.expected)) << c.row;
  }
  int horizontal = 0;
  // Five blocks leave one of the two line bombs by an even draw, so about 100 of 200 are
  // horizontal. The seeds are fixed, so the count is the same on every run, and the bounds leave
  // it 30 either way.
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Rules r({"1 1 1 1 1 2"}, seed);
    horizontal += r.board.Tap(0, r.random).boosterCreated == BoosterType::HorizontalBomb;
  }
  EXPECT_GT(horizontal, 70);
  EXPECT_LT(horizontal, 130);
  // Four blocks are below the lowest threshold.
  Rules small({"1 1 1 1 2"});
  EXPECT_FALSE(small.board.Tap(0, small.random).boosterCreated);
}

TEST(BoardBoosters, DuringTheAwardBoostersInAnAreaDoNotChain) {
  Rules r({"D H 1"});
  // The dynamite's square covers the bomb beside it. Had the bomb gone off, its row would have
  // taken the block at 2 as well; that the block stays shows that the bomb was only removed.
  r.board.awardingBoosters = true;
  const TurnResult turn = r.board.DestroyBooster(0, r.random);
  int resolved = 0;
  for (const auto& event : turn.events) resolved += event.type == BoardEvent::Type::BoosterResolved;
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(RowsOf(r.board), (Rows{". . 1"}));
}

// The most demanding tier the group reaches; kinds that need the same size share one draw, in the
// configuration's order; a group below every tier draws nothing.
TEST(BoardBoosters, AGroupLeavesTheMostDemandingBoosterItReaches) {
  auto config = ConfigurationForRules();
  config.boosterNeededMatches = {{BoosterType::HorizontalBomb, 5},
                                 {BoosterType::VerticalBomb, 5},
                                 {BoosterType::Dynamite, 7},
                                 {BoosterType::ColorBomb, 9}};
  struct Case {
    int group;
    std::vector<BoosterType> tier;  // empty: no booster
  };
  const std::vector<Case> cases = {
      {4, {}},
      {5, {BoosterType::HorizontalBomb, BoosterType::VerticalBomb}},
      {6, {BoosterType::HorizontalBomb, BoosterType::VerticalBomb}},
      {7, {BoosterType::Dynamite}},
      {8, {BoosterType::Dynamite}},
      {40, {BoosterType::ColorBomb}},
  };
  for (const auto& c : cases)
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      // The tap empties cell 0, as a group's booster is placed only in a gap. The group size is
      // then passed in by hand, so 40 can be tried on a board of three cells.
      Rules r(LevelOf({"1 1 2"}), config, seed);
      r.board.Tap(0, r.random);
      // A copy of the generator at this point foretells the draw: the same Range call on it gives
      // the index into the tier.
      Brixel::Engine::Random expected = r.random;
      const auto placed = r.board.CreateBooster(c.group, 0, r.random);
      if (c.tier.empty()) {
        EXPECT_FALSE(placed) << c.group;
      } else {
        ASSERT_TRUE(placed) << c.group;
        EXPECT_EQ(*placed, c.tier[static_cast<size_t>(expected.Range(0, static_cast<int>(c.tier.size())))])
            << c.group << " seed " << seed;
        EXPECT_EQ(r.board.at(0).tile, Tile::Of(*placed));
      }
      // Both generators give the same next number only if they were advanced equally. A tier with
      // a single kind, such as dynamite at 7, still uses its one draw, while a group of 4 uses
      // none.
      EXPECT_EQ(r.random.Next(), expected.Next()) << c.group << ": one draw for a booster, none without";
    }
}

TEST(BoardBoosters, AGroupsBoosterNeedsItsCellEmptyAndDrawsNothingOtherwise) {
  Rules r({"1 2"});
  const Brixel::Engine::Random before = r.random;
  // Seven blocks would be enough for a booster, but cell 0 still holds its block. The request is
  // turned down before any draw, so later random results do not shift.
  EXPECT_FALSE(r.board.CreateBooster(7, 0, r.random));
  EXPECT_EQ(RowsOf(r.board), (Rows{"1 2"}));
  Brixel::Engine::Random expected = before;
  EXPECT_EQ(r.random.Next(), expected.Next());
}

TEST(BoardBoosters, AnAwardedLineBombKeepsItsDirectionWithChanceFiftyFivePercent) {
  Rules r({"1 2"});
  constexpr int kDraws = 600;
  int asGiven = 0;
  for (int i = 0; i < kDraws; ++i) {
    const BoosterType type = i % 2 ? BoosterType::VerticalBomb : BoosterType::HorizontalBomb;
    // The last flag but one is the booster mode: off, the direction may be changed by a draw; on,
    // as in the check below, the given type is always kept.
    asGiven += r.board.CreateBooster(type, 0, false, r.random) == type;
    EXPECT_EQ(r.board.CreateBooster(type, 1, true, r.random), type) << "booster mode keeps the direction";
  }
  // Of 600 draws 55 percent are 330; the bounds of 294 and 366 allow six points to either side.
  EXPECT_GT(asGiven, kDraws * 49 / 100);
  EXPECT_LT(asGiven, kDraws * 61 / 100);
}

TEST(BoardBoosters, AChainRecordsTheReachedAreasFirstWithTheInnermostKind) {
  // The palette holds Block1 only, so the colour bomb in the row of the line bomb is sure to take
  // the two 1s of the lower row.
  Rules r(LevelOf([] {
            LevelLayout layout;
            layout.rows = {"H 2 X 2", "1 3 1 3"};
            layout.colors = R"("ColorBlock1")";
            return layout;
          }()),
          ConfigurationForRules());
  const Rows before = RowsOf(r.board);
  const BoardModel::BoosterChain chain = r.board.ChainReaction(0, r.random);
  // The line bomb at 0 reaches the colour bomb at 2, whose cells are written down first: both 1s
  // and then itself. The rest of the row follows under the line bomb. Cell (2,0) lies in both
  // areas but is listed once, with the colour bomb, the inner of the two.
  EXPECT_EQ(chain.cells,
            (std::vector<std::pair<int, BoosterType>>{{r.At(0, 1), BoosterType::ColorBomb},
                                                      {r.At(2, 1), BoosterType::ColorBomb},
                                                      {r.At(2, 0), BoosterType::ColorBomb},
                                                      {r.At(0, 0), BoosterType::HorizontalBomb},
                                                      {r.At(1, 0), BoosterType::HorizontalBomb},
                                                      {r.At(3, 0), BoosterType::HorizontalBomb}}));
  // The boosters are listed in the order in which they go off, the starting one first.
  EXPECT_EQ(chain.usedBoosters, (std::vector<int>{0, 2}));
  EXPECT_EQ(chain.events.size(), 2u) << "one BoosterResolved event per booster";
  EXPECT_EQ(RowsOf(r.board), before) << "the bookkeeping changes nothing on the board";
}

// Every declared kind has its own row, and its resolver hits the cells of its kind: the bombs their line, the
// dynamite its square, the colour bomb at least itself.
TEST(BoardBoosters, EveryBoosterKindHasARowWhoseResolverHitsItsArea) {
  struct Case {
    const char* letter;
    size_t cells;  // 0: at least the bomb itself
  };
  // The rows must stand in the order of kBoosterTypeNames, as both are read with the same index.
  // The assertion below stops the build when a kind is added without a row here.
  const std::array<Case, 4> cases{{{"H", 3}, {"V", 3}, {"D", 9}, {"X", 0}}};
  static_assert(cases.size() == Brixel::Game::Common::kBoosterTypeNames.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const BoosterType type = Brixel::Game::Common::kBoosterTypeNames[i].value;
    SCOPED_TRACE(std::string(Brixel::Game::Common::ToString(type)));
    EXPECT_EQ(BoardModel::KindOf(type).type, type);
    ASSERT_TRUE(BoardModel::KindOf(type).resolve);
    // In the middle of a 3 x 3 board a line covers 3 cells and the dynamite's square all 9. No
    // block has the palette's colour 5, so the colour bomb is sure of its own cell only.
    Rules r({"1 1 1", std::string("1 ") + cases[i].letter + " 1", "1 1 1"});
    ASSERT_EQ(r.board.at(r.At(1, 1)).tile, Tile::Of(type));
    const auto area = AreaOf(r, 1, 1);
    EXPECT_NE(std::find(area.begin(), area.end(), r.At(1, 1)), area.end());
    if (cases[i].cells) {
      EXPECT_EQ(area.size(), cases[i].cells);
    }
  }
  // The four kinds have the values 0 to 3, so 4 is the first without a row.
  EXPECT_THROW(BoardModel::KindOf(static_cast<BoosterType>(4)), std::out_of_range);
}

TEST(BoardBoosters, ABoosterOffTheBoardIsAnError) {
  Rules r({"1 1"});
  // The board has the cells 0 and 1; both the index just past the end and a negative one must
  // throw before anything is written.
  EXPECT_THROW(r.board.CreateBooster(BoosterType::Dynamite, 2, false, r.random), std::out_of_range);
  EXPECT_THROW(r.board.CreateBooster(BoosterType::Dynamite, -1, false, r.random), std::out_of_range);
}

// ---- Setup ----

TEST(BoardSetup, AnInvalidLevelIsRefusedWithItsProblem) {
  Level level = LevelOf({"1 2"});
  // A collectable without a goal that collects it, which the reader would have refused.
  level.tiles[1] = std::make_unique<Brixel::Game::Common::BlockTile>(BlockType::Collectable1);
  Brixel::Engine::Random random(1);
  try {
    // The constructor has to throw, so the next line is reached only if the level was taken. The
    // message must name the field at fault, not just refuse the level.
    BoardModel board(level, ConfigurationForRules(), random);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("tiles[1].type"), std::string::npos) << e.what();
  }
}

TEST(BoardSetup, CopiesAreIndependentValues) {
  Rules r({"1 1 2"});
  BoardModel copy = r.board;
  EXPECT_EQ(copy, r.board);
  // The generator is handed in and is not part of the board, so both boards can use the same one
  // while their cells stay apart.
  copy.Tap(0, r.random);
  EXPECT_NE(copy, r.board);
  EXPECT_EQ(RowsOf(r.board), (Rows{"1 1 2"}));
}

// ---- Leftover moves, hints and regeneration ----

TEST(BoardAward, AnAwardCellHoldsAColourBlockOrNothing) {
  // Only the 1 and the 2 in the middle column are colour blocks; the booster and the special
  // blocks must never be picked. Fifty picks give a wrong cell many chances to show.
  Rules r({"D 1 L", "S 2 W"});
  for (int i = 0; i < 50; ++i) {
    const auto cell = r.board.PickAwardCell(r.random);
    ASSERT_TRUE(cell.has_value());
    EXPECT_TRUE(*cell == r.At(1, 0) || *cell == r.At(1, 1)) << "cell " << *cell;
  }
}

TEST(BoardAward, ABoardWithoutAFreeCellGivesNoAwardCellAndDrawsNothing) {
  Rules r({"D L", "S W"});
  // The copy is taken before the call, so equal next numbers show that no draw was made in
  // between.
  Brixel::Engine::Random before = r.random;
  EXPECT_FALSE(r.board.PickAwardCell(r.random).has_value());
  EXPECT_EQ(r.random.Next(), before.Next()) << "the game's generator was not touched";
}

TEST(BoardHint, AHintIsAPlayableGroupWithAMemberFreeOfOverlays) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> group;  // empty: no hint
  };
  // A group counts as soon as one member is bare: the iced 1 beside a bare 1 is a hint, and both
  // cells are returned. Two iced members are none, and neither is a pair of boosters.
  const std::vector<Case> cases = {
      {"one pair", {"1 1 2", "3 4 5"}, {{0, 0}, {1, 0}}},
      {"a pair with one member iced", {"1/I 1 2", "3 4 5"}, {{0, 0}, {1, 0}}},
      {"every pair under ice", {"1/I 1/I 2", "3/C 3/I 5"}, {}},
      {"boosters are not playable groups", {"D D 2", "3 4 5"}, {}},
      {"no two alike", {"1 2 3", "4 5 6"}, {}},
  };
  for (const Case& c : cases) {
    Rules r(c.rows);
    std::vector<int> hint = r.board.FindHint(r.random);
    std::vector<int> expected;
    for (auto [x, y] : c.group) expected.push_back(r.At(x, y));
    // The order of a group depends on the cell where the search began, so it is sorted before it
    // is compared.
    std::sort(hint.begin(), hint.end());
    EXPECT_EQ(hint, expected) << c.name;
  }
}

TEST(BoardHint, TheSearchGivesUpAfterItsAttemptsOnALargeBoardWithOneGroup) {
  // 400 cells in a checker of two colours and one pair: 99 random looks often miss it, and the search must
  // end either way.
  std::vector<std::string> rows;
  for (int y = 0; y < 20; ++y) {
    std::string row;
    // Neighbours in the checker always differ, so the two 3s at the top left are the only group: 2
    // cells of 400.
    for (int x = 0; x < 20; ++x)
      row += (x ? " " : "") + std::string(y == 0 && x < 2 ? "3" : (x + y) % 2 ? "1" : "2");
    rows.push_back(row);
  }
  Rules r(rows);
  int found = 0;
  for (int i = 0; i < 20; ++i) found += !r.board.FindHint(r.random).empty();
  // An empty hint therefore does not prove that the board has no group left. The fixture's seed is
  // fixed, so the number found is the same on every run.
  EXPECT_LT(found, 20) << "a bounded random search misses a lone pair now and then";
}

TEST(BoardRegeneration, OnlyColourBlocksAreReplacedAndEverythingElseStays) {
  LevelLayout layout;
  layout.rows = {"1/I 2 D", "L 3/C W"};
  // With one colour in the palette the new blocks can only be 7s, which makes the result exact.
  layout.colors = R"("ColorBlock7")";
  Rules r(LevelOf(layout), ConfigurationForRules());
  const int score = r.board.gameState.score;
  const auto events = r.board.RegenerateBlocks(r.random);
  // The iced and the chained block are replaced under their overlays, which stay. The dynamite,
  // the lollipop and the wood are untouched and give no event.
  EXPECT_EQ(RowsOf(r.board), (std::vector<std::string>{"7/I 7 D", "L 7/C W"}));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].cell, r.At(0, 0)) << "column by column from the top";
  EXPECT_EQ(events[1].cell, r.At(1, 0));
  EXPECT_EQ(events[2].cell, r.At(1, 1));
  // Replaced blocks are not destroyed ones, so they bring no points.
  EXPECT_EQ(r.board.gameState.score, score);
}

}  // namespace
}  // namespace BrixelTest
