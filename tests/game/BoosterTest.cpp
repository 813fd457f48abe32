// Tests of the boosters as the game scene shows them: the booster a large group leaves, each booster's
// area and combos as the scene plays them, effects, sounds, score and the move a detonation costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "game/GamePools.h"
#include "game/ScoreText.h"
#include "platform/audio/Audio.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/Sound.h"
#include "screens/SoundId.h"

namespace BrixelTest {
namespace {

using Brixel::Core::ObjectPool;
using Brixel::Engine::GameObject;
using Brixel::Game::Common::Block;
using Brixel::Game::Common::Bomb;
using Brixel::Game::Common::Booster;
using Brixel::Game::Common::BoosterType;
using Brixel::Game::Common::CrackableBlock;
using Brixel::Game::Common::GamePools;
using Brixel::Game::Scenes::GameScene;

using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// A game scene with the sound manager, so that the sounds of a detonation can be heard.
class Board {
 public:
  // Sets up the level first and then the sounds, with one short clip for each sound id. The clips
  // carry the id's name, which is how the tests ask for them in PlayCount, for instance "Bomb" or
  // "Dynamite".
  explicit Board(const LevelLayout& level, std::string configuration = kBoardConfiguration)
      : h(level, std::move(configuration)) {
    std::vector<Brixel::Engine::AudioClipPtr> clips;
    for (const auto& entry : Brixel::Core::kSoundIdNames)
      clips.push_back(Brixel::Engine::AudioClip::Create("Sounds/" + std::string(entry.name), 0.2f));
    Brixel::Core::CreateSoundObjects(*h.world, clips, Brixel::Engine::AudioClip::Create("Sounds/Music", 10));
    // The step has to come before the clearing, so that whatever plays in this first frame is not
    // counted among the sounds of the test.
    h.world->Step();
    Audio().ClearPlayedClips();
  }

  GameScene& Scene() { return *h.scene; }
  GamePools& Pools() { return *h.scene->gamePools; }
  Brixel::Engine::AudioSystem& Audio() { return *h.world->GetSystem<Brixel::Engine::AudioSystem>(); }

  // Each cell as in the level rows ("." for a cell waiting for refill), row by row.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < h.scene->level.height; ++y) {
      std::string row;
      for (int x = 0; x < h.scene->level.width; ++x) row += (x ? " " : "") + Token(h.At(x, y));
      rows.push_back(row);
    }
    return rows;
  }

  // Turns an object into the sign the level rows use for it, so that a board can be compared with
  // rows written by hand. Null gives ".", and an object that is no booster must have a Block.
  static std::string Token(const GameObject* object) {
    if (!object) return ".";
    // Bomb has to be asked for before Booster: line bombs have a Booster component too, and the
    // next branch would report them as "X", since it calls everything but dynamite that.
    if (auto* bomb = object->GetComponent<Bomb>())
      return bomb->direction == Bomb::Direction::Horizontal ? "H" : "V";
    if (auto* booster = object->GetComponent<Booster>())
      return booster->type == BoosterType::Dynamite ? "D" : "X";
    const auto type = object->GetComponent<Block>()->type;
    switch (type) {
      case Brixel::Game::Common::BlockType::Lollipop:
        return "L";
      case Brixel::Game::Common::BlockType::Wood:
        return "W";
      case Brixel::Game::Common::BlockType::CrackedStone:
        return "C";
      case Brixel::Game::Common::BlockType::Stone:
        return "S";
      case Brixel::Game::Common::BlockType::Empty:
        return "E";
      default:
        // The colours are named by their place in the enumeration counted from one, so the value 0
        // becomes "1", as in the level rows.
        return std::to_string(static_cast<int>(type) + 1);
    }
  }

  // The active effects of one pool, in the order they were placed in its hierarchy.
  std::vector<GameObject*> ActiveEffects(const GamePools::PoolRef& pool) {
    // Only children that are switched on count, because a pool keeps its idle objects under the
    // same parent.
    std::vector<GameObject*> active;
    for (GameObject* child : pool->gameObject->Children())
      if (child->ActiveSelf()) active.push_back(child);
    return active;
  }

  // What the booster in (x, y) hits, as the rules resolve it against the board as it is.
  Brixel::Game::Common::BoosterArea Resolve(int x, int y) const {
    Brixel::Engine::Random random(1);
    return h.scene->Round()->Board().Resolve(h.Index(x, y), random);
  }
  Cells CellsOf(const Brixel::Game::Common::BoosterArea& area) const {
    Cells cells;
    for (int idx : area.cells) cells.insert({idx % h.scene->level.width, idx / h.scene->level.width});
    return cells;
  }

  // The cell must hold a booster, as the component is dereferenced without a check.
  Booster& BoosterAt(int x, int y) { return *h.At(x, y)->GetComponent<Booster>(); }

  GameHarness h;
};

// A board of two alternating colours, so that no group forms by accident.
std::vector<std::string> Checkerboard(int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += std::string(x ? " " : "") + ((x + y) % 2 ? "3" : "2");
    rows.push_back(row);
  }
  return rows;
}

// Puts a cell's kind into a row of a Checkerboard-style row list.
void Put(std::vector<std::string>& rows, int x, int y, const std::string& kind) {
  std::vector<std::string> cells;
  std::istringstream in(rows[static_cast<size_t>(y)]);
  for (std::string cell; in >> cell;) cells.push_back(cell);
  cells[static_cast<size_t>(x)] = kind;
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) row += (i ? " " : "") + cells[i];
  rows[static_cast<size_t>(y)] = row;
}

// The colours are passed as a piece of JSON with its quotes. No row in these tests has a 5, so
// with the default colour a lone colour bomb finds nothing to match, and tests of its area name
// another colour.
LevelLayout LevelOf(std::vector<std::string> rows, std::string colors = R"("ColorBlock5")") {
  LevelLayout level;
  level.rows = std::move(rows);
  level.colors = std::move(colors);
  return level;
}

// ---- Boosters from groups ----

struct GroupCase {
  int groupSize;
  std::set<std::string> kinds;  // what the tapped cell may hold afterwards
};

// "Group5_H_or_V": the group's size and what it may leave ("Empty" for nothing).
std::string CaseName(const GroupCase& c) {
  std::string name = "Group" + std::to_string(c.groupSize) + "_";
  bool first = true;
  for (const std::string& kind : c.kinds) {
    name += (first ? "" : "_or_") + (kind == "." ? std::string("Empty") : kind);
    first = false;
  }
  return name;
}

// GoogleTest finds this overload through the type's namespace and uses it in failure messages,
// where it would otherwise print the bytes of the structure.
void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class GroupToBoosterTest : public ::testing::TestWithParam<GroupCase> {};

// A row of Block1 tapped at its end, with the default thresholds 5 / 5 / 6 / 7.
TEST_P(GroupToBoosterTest, TappedGroupLeavesTheMostDemandingBoosterItReaches) {
  const GroupCase& c = GetParam();
  auto rows = Checkerboard(8, 3);
  for (int x = 0; x < c.groupSize; ++x) Put(rows, x, 0, "1");
  Board board(LevelOf(rows));
  board.h.Tap(0, 0);

  EXPECT_TRUE(c.kinds.count(Board::Token(board.h.At(0, 0))))
      << "cell holds " << Board::Token(board.h.At(0, 0));
  for (int x = 1; x < c.groupSize; ++x) EXPECT_EQ(board.h.At(x, 0), nullptr) << x;
  const bool made = !c.kinds.count(".");
  EXPECT_EQ(board.Audio().PlayCount("Booster"), made ? 1 : 0);
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool("BoosterSpawnParticles")).size(), made ? 1u : 0u);
  if (made) {
    GameObject* booster = board.h.At(0, 0);
    const auto p = board.Scene().tilePositions[0];
    EXPECT_FLOAT_EQ(booster->transform.Position().x, p.x);
    EXPECT_FLOAT_EQ(booster->transform.Position().y, p.y);
    EXPECT_FLOAT_EQ(booster->transform.Position().z, 0);
    EXPECT_EQ(booster->GetComponent<Brixel::Engine::SpriteRenderer>()->sortingOrder, 3);
    auto spawnEffects = board.ActiveEffects(board.Pools().EffectPool("BoosterSpawnParticles"));
    ASSERT_EQ(spawnEffects.size(), 1u);
    EXPECT_FLOAT_EQ(spawnEffects[0]->transform.Position().x, p.x);
    EXPECT_NE(spawnEffects[0]->GetComponent<Brixel::Core::AutoKillPooled>(), nullptr);
  }
  // One move, whatever was left behind.
  EXPECT_EQ(board.h.LimitText(), "19");
}

// Size 5 accepts both line bombs because their thresholds are equal, and the choice is left to
// chance. Size 8 lies above every threshold and must still give the colour bomb.
INSTANTIATE_TEST_SUITE_P(DefaultThresholds, GroupToBoosterTest,
                         ::testing::Values(GroupCase{4, {"."}}, GroupCase{5, {"H", "V"}}, GroupCase{6, {"D"}},
                                           GroupCase{7, {"X"}}, GroupCase{8, {"X"}}),
                         [](const auto& info) { return CaseName(info.param); });

// ---- Line bombs ----

TEST(LineBombTest, LineStopsAfterTheFirstStoneAndTheStoneIsHit) {
  Board board(LevelOf({"2 3 2 3 2 3 2 3",  //
                       "3 2 S 2 H 2 3 2",  //
                       "2 3 2 3 2 3 2 3"}));
  // The bomb at x = 4 runs right to the edge and left as far as the stone at x = 2. The stone
  // takes one hit and stays, and the cells at x = 0 and 1 behind it are not reached.
  board.h.Tap(4, 1);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{"2 3 2 3 2 3 2 3",  //
                                                    "3 2 S . . . . .",  //
                                                    "2 3 2 3 2 3 2 3"}));
  EXPECT_EQ(board.h.At(2, 1)->GetComponent<CrackableBlock>()->Damage(), 1);
  // The bomb, three tiles and the stone's hit at 10 each and a Block3 at 20, shown once and one move.
  EXPECT_EQ(board.Scene().gameState().score, 70);
  EXPECT_EQ(board.h.ScoreText(), "70");
  std::vector<std::string> floating;
  for (auto* text : board.h.world->FindObjectsOfType<Brixel::Game::UI::ScoreText>())
    floating.push_back(text->text->text);
  EXPECT_EQ(floating, (std::vector<std::string>{"+70"}));
  EXPECT_EQ(board.h.LimitText(), "19");
  EXPECT_EQ(board.Audio().PlayCount("Bomb"), 1);

  auto effects = board.ActiveEffects(board.Pools().EffectPool(BoosterType::HorizontalBomb));
  ASSERT_EQ(effects.size(), 1u);
  // The effect covers a whole line, so it sits at the level's centre across, not at the bomb's
  // column. Index 8 is the first cell of row 1 on this board 8 wide, and gives the height.
  EXPECT_FLOAT_EQ(effects[0]->transform.Position().x, board.Scene().LevelLocation().position.x);
  EXPECT_FLOAT_EQ(effects[0]->transform.Position().y, board.Scene().tilePositions[8].y);
  EXPECT_TRUE(board.ActiveEffects(board.Pools().EffectPool(BoosterType::VerticalBomb)).empty());

  // Gravity and refill close the line.
  board.h.Advance(1.0);
  for (const auto& row : board.Rows()) EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

TEST(LineBombTest, VerticalBombAtTheLeftEdgeWithAMatchingNeighbourSkipsTheOffBoardLine) {
  Board board(LevelOf({"2 3 2 3",  //
                       "V V 3 2",  //
                       "2 3 2 3",  //
                       "3 2 3 2"}));
  GameObject* tapped = board.h.At(0, 1);
  auto& bomb = board.BoosterAt(0, 1);
  const auto area = board.Resolve(0, 1);
  Cells expected;
  for (int y = 0; y < 4; ++y) expected.insert({{0, y}, {1, y}});
  EXPECT_EQ(board.CellsOf(area), expected);
  bomb.SetCombo(area.combo);

  bomb.ShowFx(board.Pools(), board.Scene(), board.h.Index(0, 1));
  auto effects = board.ActiveEffects(board.Pools().EffectPool(BoosterType::VerticalBomb));
  ASSERT_EQ(effects.size(), 2u);
  std::set<float> xs;
  for (auto* effect : effects) {
    xs.insert(effect->transform.Position().x);
    EXPECT_FLOAT_EQ(effect->transform.Position().y, board.Scene().LevelLocation().position.y);
  }
  EXPECT_EQ(xs, (std::set<float>{board.Scene().tilePositions[0].x, board.Scene().tilePositions[1].x}));
  EXPECT_EQ(board.h.At(0, 1), tapped) << "the effects change nothing on the board";
}

TEST(LineBombTest, NonMatchingNeighbourWinsAndGivesTheCross) {
  auto rows = Checkerboard(5, 5);
  Put(rows, 2, 2, "V");
  Put(rows, 2, 1, "V");  // matching, above
  Put(rows, 3, 2, "H");  // non-matching, right
  Board board(LevelOf(rows));
  auto& bomb = board.BoosterAt(2, 2);
  const auto area = board.Resolve(2, 2);
  Cells cross;
  for (int i = 0; i < 5; ++i) cross.insert({{2, i}, {i, 2}});
  EXPECT_EQ(board.CellsOf(area), cross);
  bomb.SetCombo(area.combo);

  bomb.ShowFx(board.Pools(), board.Scene(), board.h.Index(2, 2));
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::HorizontalBomb)).size(), 1u);
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::VerticalBomb)).size(), 1u);
}

TEST(LineBombTest, TwoSameDirectionBombsEachClearThreeLines) {
  auto rows = Checkerboard(5, 6);
  Put(rows, 2, 1, "H");
  Put(rows, 2, 2, "H");
  Board board(LevelOf(rows));
  board.h.Tap(2, 1);
  auto after = board.Rows();
  // The tapped bomb takes rows 0 to 2, the other one, resolving against the unchanged board, rows 1 to 3.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(after[static_cast<size_t>(y)], ". . . . .") << y;
  EXPECT_EQ(after[4], rows[4]);
  EXPECT_EQ(after[5], rows[5]);
  // Three lines for each of the two bombs. Rows 1 and 2 lie in both areas and get an effect from
  // each, though their tiles can be destroyed only once.
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::HorizontalBomb)).size(), 6u);
  EXPECT_EQ(board.Audio().PlayCount("Bomb"), 2);
  EXPECT_EQ(board.h.LimitText(), "19");
}

// ---- Dynamite ----

TEST(DynamiteTest, LoneDynamiteHitsItsSquareStonesIncluded) {
  auto rows = Checkerboard(5, 5);
  Put(rows, 2, 2, "D");
  Put(rows, 1, 1, "S");
  Board board(LevelOf(rows));
  board.h.Tap(2, 2);
  // The square reaches one cell in each direction from (2, 2), so columns 1 to 3 of rows 1 to 3
  // are emptied. Only the stone at (1, 1) is left, with a single hit on it.
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{rows[0],      //
                                                    "3 S . . 3",  //
                                                    "2 . . . 2",  //
                                                    "3 . . . 3",  //
                                                    rows[4]}));
  EXPECT_EQ(board.h.At(1, 1)->GetComponent<CrackableBlock>()->Damage(), 1);
  auto effects = board.ActiveEffects(board.Pools().EffectPool(BoosterType::Dynamite));
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_FLOAT_EQ(effects[0]->transform.Position().x, board.Scene().tilePositions[12].x);
  EXPECT_FLOAT_EQ(effects[0]->transform.Position().y, board.Scene().tilePositions[12].y);
  EXPECT_EQ(board.Audio().PlayCount("Dynamite"), 1);
}

// ---- Colour bomb ----

TEST(ColorBombTest, DrawnColourGoesAndItsSpecialNeighboursAreHit) {
  Board board(LevelOf({"1 2 1 2 L",  //
                       "2 1 X 1 2",  //
                       "1 2 1 2 1"},
                      R"("ColorBlock2")"));
  // The colour drawn can only be 2, the one colour the level names. The lollipop at (4, 0) is next
  // to two of the 2s destroyed, at (3, 0) and (4, 1), but may break and score only once: 8 objects
  // at 10 make 80.
  board.h.Tap(2, 1);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{"1 . 1 . .",  //
                                                    ". 1 . 1 .",  //
                                                    "1 . 1 . 1"}));
  // Six blocks, the bomb and the lollipop.
  EXPECT_EQ(board.Scene().gameState().score, 80);
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::ColorBomb)).size(), 1u);
  EXPECT_EQ(board.Audio().PlayCount("ColorBomb"), 1);
}

TEST(ColorBombTest, ColourMissingFromTheBoardDestroysOnlyTheBombAndStillCostsAMove) {
  Board board(LevelOf({"1 2 1",  //
                       "2 X 2",  //
                       "1 2 1"},
                      R"("ColorBlock5")"));
  board.h.Tap(1, 1);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{"1 2 1",  //
                                                    "2 . 2",  //
                                                    "1 2 1"}));
  // Only the colour bomb itself scores.
  EXPECT_EQ(board.Scene().gameState().score, 10);
  EXPECT_EQ(board.h.LimitText(), "19");
}

TEST(ColorBombTest, TwoAdjacentColourBombsClearEveryColourAndHitTheirSpecialNeighbours) {
  Board board(LevelOf({"1 2 3 1 L",  //
                       "2 X X 2 S",  //
                       "3 1 2 3 W"}));
  // The bomb next to the tapped one makes the pair, which takes all colours whatever colour the
  // level names. Lollipop, stone and wood each touch a colour block in column 3 and are hit
  // through it; the stone alone survives its one hit.
  board.h.Tap(1, 1);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{". . . . .",  //
                                                    ". . . . S",  //
                                                    ". . . . ."}));
  EXPECT_EQ(board.h.At(4, 1)->GetComponent<CrackableBlock>()->Damage(), 1);
  EXPECT_EQ(board.h.LimitText(), "19");
}

// ---- Chain reaction ----

TEST(ChainReactionTest, BlockTakenByAChainedColourBombHitsItsSpecialNeighbours) {
  // (1, 0) lies in the line and is the colour bomb's colour: it counts as the colour bomb's and breaks the
  // lollipop under it; (3, 0) is the line's only, so the lollipop under it stays.
  Board board(LevelOf({"H 1 X 2",  //
                       "3 L 3 L"},
                      R"("ColorBlock1")"));
  board.h.Tap(0, 0);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{". . . .",  //
                                                    "3 . 3 L"}));
  EXPECT_EQ(board.h.LimitText(), "19");
}

TEST(ChainReactionTest, ObjectAlreadyBrokenEarlierInThePassIsSkipped) {
  // The colour bomb's block at (2, 0) breaks the lollipop as its neighbour before the line's own entry for
  // the lollipop comes up; that entry is passed over and scores nothing.
  Board board(LevelOf({"H L 1 X",  //
                       "2 3 2 3"},
                      R"("ColorBlock1")"));
  board.h.Tap(0, 0);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{". . . .",  //
                                                    "2 3 2 3"}));
  // The two boosters, the block and the lollipop at 10 each. If the line's entry for the lollipop
  // counted again, the sum would be 50.
  EXPECT_EQ(board.Scene().gameState().score, 40);
}

TEST(ChainReactionTest, OverlaysInTheAreaBreakAndOnlyIceTakesItsTileAlong) {
  Board board(LevelOf({"H 2/I 3/C 2/I2",  //
                       "3 2 3 2"}));
  board.h.Tap(0, 0);
  EXPECT_EQ(board.Rows(), (std::vector<std::string>{". . 3 .",  //
                                                    "3 2 3 2"}));
  const auto& blockers = board.Scene().Blockers();
  // The blockers are indexed by cell, so in row 0 the index equals x: 1 is the ice, 2 the chain
  // and 3 the double ice.
  EXPECT_FALSE(blockers[1].has_value());
  EXPECT_FALSE(blockers[2].has_value()) << "the chain is gone, its block stays";
  ASSERT_TRUE(blockers[3].has_value());
  EXPECT_EQ(blockers[3]->size(), 1u) << "the double ice leaves a single ice";
  // Bomb 10; ice 10 and its block 10; chain 30; double ice 25 and its block 10.
  EXPECT_EQ(board.Scene().gameState().score, 95);
}

TEST(ChainReactionTest, BoostersReachedByABoosterDetonateInTurn) {
  auto rows = Checkerboard(7, 5);
  Put(rows, 0, 2, "H");
  Put(rows, 5, 2, "V");
  Put(rows, 5, 4, "D");
  Board board(LevelOf(rows));
  // The line along row 2 reaches the vertical bomb at (5, 2), whose column reaches the dynamite at
  // (5, 4). No two boosters are neighbours, so each has its plain area and no combination widens
  // it.
  board.h.Tap(0, 2);
  // Row 2 from the line bomb, column 5 from the vertical one, the square around (5, 4) from the dynamite.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // The dynamite's square is cut off at the last row, so it covers rows 3 and 4 only.
      // Comparing both ways, for cells hit and not hit, also shows that no other cell was emptied:
      // 7 + 4 + 4 = 15 in all.
      const bool hit = y == 2 || x == 5 || (x >= 4 && x <= 6 && y >= 3);
      EXPECT_EQ(Board::Token(board.h.At(x, y)) == ".", hit) << x << "," << y;
    }
  EXPECT_EQ(board.Audio().PlayCount("Bomb"), 2);
  EXPECT_EQ(board.Audio().PlayCount("Dynamite"), 1);
  EXPECT_EQ(board.h.LimitText(), "19") << "a whole chain is one move";
}

}  // namespace
}  // namespace BrixelTest
