// Tests of the boosters: creation from large groups, each booster's area and combos, the chain reaction,
// effects, sounds, score and the move a detonation costs.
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

// The harness configuration with booster thresholds given explicitly.
std::string ConfigurationWithThresholds(int horizontal, int vertical, int dynamite, int colorBomb) {
  // The thresholds go in just before the last closing brace, which has to be the one that ends the
  // whole object. They begin with a comma, so the configuration must already hold at least one
  // entry, and they bring their own closing brace to replace the one removed.
  std::string config = kBoardConfiguration;
  const std::string thresholds = R"(, "boosterNeededMatches": {"HorizontalBomb": )" +
                                 std::to_string(horizontal) + R"(, "VerticalBomb": )" +
                                 std::to_string(vertical) + R"(, "Dynamite": )" + std::to_string(dynamite) +
                                 R"(, "ColorBomb": )" + std::to_string(colorBomb) + "}\n}";
  config.replace(config.rfind('}'), 1, thresholds);
  return config;
}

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

  // Cells are numbered row by row, so on a board 5 wide index 12 is 12 % 5 = 2 across and 12 / 5 =
  // 2 down. The object must still be on the board.
  Cell CellOf(const GameObject* object) const {
    const int idx = h.scene->IndexOf(object);
    return {idx % h.scene->level.width, idx / h.scene->level.width};
  }
  // The set drops order and duplicates, so a comparison of areas says only which cells are
  // covered. A test that cares about the order has to build a vector itself.
  Cells CellsOf(const std::vector<GameObject*>& objects) const {
    Cells cells;
    for (auto* object : objects) cells.insert(CellOf(object));
    return cells;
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

  // Empties a cell the way a destruction does: its object goes back to its pool.
  // Empties a cell by a destruction, so that the rules and the objects agree.
  void Clear(int x, int y) {
    h.scene->DestroyTileEntity(Brixel::Game::Common::TileEntity::Of(h.At(x, y)), h.Index(x, y));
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
  // The 1s fill row 0 from the left, so a size of 4 gives "1 1 1 1 2 3 2 3". The Checkerboard has
  // no other 1, so the group is exactly as large as the case says, and 8 fills the row.
  for (int x = 0; x < c.groupSize; ++x) Put(rows, x, 0, "1");
  Board board(LevelOf(rows));
  board.h.Tap(0, 0);

  EXPECT_TRUE(c.kinds.count(Board::Token(board.h.At(0, 0))))
      << "cell holds " << Board::Token(board.h.At(0, 0));
  // The rest of the group must be gone and its cells still empty, which holds only until gravity
  // and refill run. The board is therefore read right after the tap.
  for (int x = 1; x < c.groupSize; ++x) EXPECT_EQ(board.h.At(x, 0), nullptr) << x;
  // A case that lists "." expects no booster at all, so the sound and the spawn effect must be
  // missing too, not merely the object.
  const bool made = !c.kinds.count(".");
  EXPECT_EQ(board.Audio().PlayCount("Booster"), made ? 1 : 0);
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool("BoosterSpawnParticles")).size(), made ? 1u : 0u);
  if (made) {
    GameObject* booster = board.h.At(0, 0);
    const auto p = board.Scene().tilePositions[0];
    EXPECT_FLOAT_EQ(booster->transform.Position().x, p.x);
    EXPECT_FLOAT_EQ(booster->transform.Position().y, p.y);
    // The sorting order is the board's height less the row, here 3 - 0, so that upper rows are
    // drawn over lower ones.
    EXPECT_EQ(booster->GetComponent<Brixel::Engine::SpriteRenderer>()->sortingOrder, 3);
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

// Every kind that 80 groups of each size leave, for thresholds given by the configuration.
std::map<int, std::set<std::string>> KindsPerGroupSize(Board& board, const std::vector<int>& sizes) {
  std::map<int, std::set<std::string>> seen;
  board.Clear(0, 0);
  for (int size : sizes)
    for (int i = 0; i < 80; ++i) {
      GameObject* booster = board.Scene().CreateBooster(size, 0, false);
      // Recorded before the cell is cleared, and also when no booster was made: null is entered as
      // ".", so a size below all thresholds yields the set {"."}.
      seen[size].insert(Board::Token(booster));
      if (booster) board.Clear(0, 0);
    }
  return seen;
}

TEST(BoosterCreationTest, ConfiguredThresholdsDecideAndEqualThresholdsShareTheChance) {
  // The thresholds are 3 for the horizontal bomb, 4 for both the vertical bomb and dynamite, and 6
  // for the colour bomb. A group of 5 has reached the first three, but only the two that share the
  // highest threshold reached, 4, may come up.
  Board board(LevelOf(Checkerboard(4, 4)), ConfigurationWithThresholds(3, 4, 4, 6));
  auto seen = KindsPerGroupSize(board, {2, 3, 4, 5, 6, 9});
  EXPECT_EQ(seen[2], (std::set<std::string>{"."}));
  EXPECT_EQ(seen[3], (std::set<std::string>{"H"}));
  EXPECT_EQ(seen[4], (std::set<std::string>{"V", "D"}));
  EXPECT_EQ(seen[5], (std::set<std::string>{"V", "D"}));
  EXPECT_EQ(seen[6], (std::set<std::string>{"X"}));
  EXPECT_EQ(seen[9], (std::set<std::string>{"X"}));
}

TEST(BoosterCreationTest, GroupOfFiveGivesEitherLineBombAboutHalfTheTime) {
  Board board(LevelOf(Checkerboard(4, 4)));
  board.Clear(1, 1);
  int horizontal = 0;
  // With an even chance, 400 draws give 200 horizontal bombs on average with a standard deviation
  // of 10. The limits of 160 and 240 lie four deviations away, so the test tolerates ordinary luck
  // but not a lopsided choice.
  constexpr int kDraws = 400;
  for (int i = 0; i < kDraws; ++i) {
    GameObject* booster = board.Scene().CreateBooster(5, board.h.Index(1, 1), false);
    ASSERT_NE(booster, nullptr);
    if (Board::Token(booster) == "H") ++horizontal;
    board.Clear(1, 1);
  }
  EXPECT_GT(horizontal, kDraws * 4 / 10);
  EXPECT_LT(horizontal, kDraws * 6 / 10);
}

TEST(BoosterCreationTest, SurvivingTappedObjectKeepsItsCellAndNoBoosterIsMade) {
  Board board(LevelOf(Checkerboard(4, 4)));
  GameObject* survivor = board.h.At(2, 1);
  // The last argument says that the tapped object survived. A size of 7 would otherwise earn a
  // colour bomb, which is why that pool is checked below as well as the cell, the sound and the
  // effect.
  EXPECT_EQ(board.Scene().CreateBooster(7, board.h.Index(2, 1), true), nullptr);
  EXPECT_EQ(board.h.At(2, 1), survivor);
  EXPECT_EQ(board.Audio().PlayCount("Booster"), 0);
  EXPECT_TRUE(board.ActiveEffects(board.Pools().Pool(BoosterType::ColorBomb)).empty());
  EXPECT_TRUE(board.ActiveEffects(board.Pools().EffectPool("BoosterSpawnParticles")).empty());
}

TEST(BoosterCreationTest, BoosterOfAGivenKindIsSpawnedIntoTheCell) {
  Board board(LevelOf(Checkerboard(4, 4)));
  board.Clear(3, 2);
  GameObject* dynamite = board.Scene().CreateBooster(BoosterType::Dynamite, board.h.Index(3, 2));
  ASSERT_NE(dynamite, nullptr);
  EXPECT_EQ(board.h.At(3, 2), dynamite);
  EXPECT_EQ(Board::Token(dynamite), "D");
  const auto p = board.Scene().tilePositions[static_cast<size_t>(board.h.Index(3, 2))];
  EXPECT_FLOAT_EQ(dynamite->transform.Position().x, p.x);
  EXPECT_FLOAT_EQ(dynamite->transform.Position().y, p.y);
  EXPECT_FLOAT_EQ(dynamite->transform.Position().z, 0);
  // The board's height of 4 less row 2.
  EXPECT_EQ(dynamite->GetComponent<Brixel::Engine::SpriteRenderer>()->sortingOrder, 4 - 2);
  auto spawnEffects = board.ActiveEffects(board.Pools().EffectPool("BoosterSpawnParticles"));
  ASSERT_EQ(spawnEffects.size(), 1u);
  EXPECT_FLOAT_EQ(spawnEffects[0]->transform.Position().x, p.x);
  EXPECT_NE(spawnEffects[0]->GetComponent<Brixel::Core::AutoKillPooled>(), nullptr);

  // A 4 x 4 board has the indices 0 to 15, so these two are the nearest ones outside it at either
  // end. Both must throw instead of placing a booster.
  EXPECT_THROW(board.Scene().CreateBooster(BoosterType::Dynamite, 16), std::out_of_range);
  EXPECT_THROW(board.Scene().CreateBooster(BoosterType::Dynamite, -1), std::out_of_range);
}

TEST(BoosterCreationTest, AwardedLineBombKeepsItsDirectionWithProbabilityOfAboutFiftyFivePercent) {
  Board board(LevelOf(Checkerboard(4, 4)));
  board.Clear(0, 0);
  constexpr int kDraws = 600;
  int asConfigured = 0;
  for (int i = 0; i < kDraws; ++i) {
    // The two directions are asked for in turn, 300 times each, and a draw counts when the bomb
    // made has the direction asked for.
    const auto type = i % 2 ? BoosterType::VerticalBomb : BoosterType::HorizontalBomb;
    GameObject* bomb = board.Scene().CreateBooster(type, 0);
    if (Board::Token(bomb) == (i % 2 ? "V" : "H")) ++asConfigured;
    board.Clear(0, 0);
  }
  // At 55 percent, 330 of 600 draws are expected with a standard deviation of about 12. The limits
  // of 294 and 366 are some three deviations away on either side.
  EXPECT_GT(asConfigured, kDraws * 49 / 100);
  EXPECT_LT(asConfigured, kDraws * 61 / 100);
}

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
  // Resolve is called directly rather than through a tap, because it only lists the objects hit.
  // The board stays whole, and their cells can still be looked up.
  const auto area = board.CellsOf(bomb.Resolve(board.Scene(), board.h.Index(0, 1)));
  Cells expected;
  // The matching pair would take the columns on both sides of the tapped bomb, -1 to 1. Column -1
  // does not exist, which leaves columns 0 and 1 over all four rows.
  for (int y = 0; y < 4; ++y) expected.insert({{0, y}, {1, y}});
  EXPECT_EQ(area, expected);

  bomb.ShowFx(board.Pools(), board.Scene(), board.h.Index(0, 1));
  auto effects = board.ActiveEffects(board.Pools().EffectPool(BoosterType::VerticalBomb));
  // One effect for each column that exists: the line off the board must not get one either.
  ASSERT_EQ(effects.size(), 2u);
  std::set<float> xs;
  for (auto* effect : effects) {
    xs.insert(effect->transform.Position().x);
    EXPECT_FLOAT_EQ(effect->transform.Position().y, board.Scene().LevelLocation().position.y);
  }
  EXPECT_EQ(xs, (std::set<float>{board.Scene().tilePositions[0].x, board.Scene().tilePositions[1].x}));
  EXPECT_EQ(board.h.At(0, 1), tapped) << "resolving changes nothing on the board";
}

TEST(LineBombTest, NonMatchingNeighbourWinsAndGivesTheCross) {
  auto rows = Checkerboard(5, 5);
  Put(rows, 2, 2, "V");
  Put(rows, 2, 1, "V");  // matching, above
  Put(rows, 3, 2, "H");  // non-matching, right
  Board board(LevelOf(rows));
  auto& bomb = board.BoosterAt(2, 2);
  const auto area = board.CellsOf(bomb.Resolve(board.Scene(), board.h.Index(2, 2)));
  Cells cross;
  // Row 2 and column 2 share the centre, which the set keeps once, so the cross has 5 + 5 - 1 = 9
  // cells. Had the matching bomb above decided, columns 1 to 3 would be listed instead.
  for (int i = 0; i < 5; ++i) cross.insert({{2, i}, {i, 2}});
  EXPECT_EQ(area, cross);

  bomb.ShowFx(board.Pools(), board.Scene(), board.h.Index(2, 2));
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::HorizontalBomb)).size(), 1u);
  EXPECT_EQ(board.ActiveEffects(board.Pools().EffectPool(BoosterType::VerticalBomb)).size(), 1u);
}

// The order matters because the destruction list is filled in it, as the chain reaction tests
// show. For a bomb at x = 2 it is 2, then 1 and 0, then 3 and 4.
TEST(LineBombTest, LineOrderIsStartThenTowardsZeroThenTowardsTheFarEdge) {
  auto rows = Checkerboard(5, 3);
  Put(rows, 2, 1, "H");
  Board board(LevelOf(rows));
  auto tiles = board.BoosterAt(2, 1).Resolve(board.Scene(), board.h.Index(2, 1));
  std::vector<Cell> order;
  for (auto* tile : tiles) order.push_back(board.CellOf(tile));
  EXPECT_EQ(order, (std::vector<Cell>{{2, 1}, {1, 1}, {0, 1}, {3, 1}, {4, 1}}));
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

TEST(DynamiteTest, PairWidensToFiveByFiveExceptBehindAStone) {
  auto rows = Checkerboard(6, 6);
  Put(rows, 2, 2, "D");
  Put(rows, 1, 2, "D");
  Put(rows, 3, 1, "S");  // (x + 1, y - 1)
  Board board(LevelOf(rows));
  const auto area = board.CellsOf(board.BoosterAt(2, 2).Resolve(board.Scene(), board.h.Index(2, 2)));
  Cells expected;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 4; ++x) expected.insert({x, y});
  // The stone at (3, 1) shields the three cells that lie beyond it as seen from (2, 2), towards
  // the upper right corner. It stays in the area itself, as it is hit, so 25 - 3 = 22 cells
  // remain.
  for (Cell behind : {Cell{3, 0}, Cell{4, 0}, Cell{4, 1}}) expected.erase(behind);
  EXPECT_EQ(area, expected);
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

TEST(ChainReactionTest, ChainedAreasComeFirstAndKeepTheInnermostKind) {
  Board board(LevelOf({"H 2 X 2",  //
                       "1 3 1 3"},
                      R"("ColorBlock1")"));
  GameObject* bomb = board.h.At(0, 0);
  GameObject* colorBomb = board.h.At(2, 0);
  GameScene::BlocksToDestroy blocks;
  std::vector<GameObject*> used;
  // Called directly, this fills the two lists and plays the sounds but removes nothing, so the
  // objects can still be turned into cells below.
  board.Scene().DestroyBoosterRecursive(bomb, blocks, used);

  std::vector<std::pair<Cell, BoosterType>> recorded;
  for (const auto& [object, kind] : blocks) recorded.emplace_back(board.CellOf(object), kind);
  // The line bomb comes upon the colour bomb and lets it add its area first: the 1s at (0, 1) and
  // (2, 1), then itself. The line then adds its own cells from the start outwards and leaves out
  // (2, 0), which is already listed and keeps the colour bomb as its kind.
  EXPECT_EQ(recorded, (std::vector<std::pair<Cell, BoosterType>>{{{0, 1}, BoosterType::ColorBomb},
                                                                 {{2, 1}, BoosterType::ColorBomb},
                                                                 {{2, 0}, BoosterType::ColorBomb},
                                                                 {{0, 0}, BoosterType::HorizontalBomb},
                                                                 {{1, 0}, BoosterType::HorizontalBomb},
                                                                 {{3, 0}, BoosterType::HorizontalBomb}}));
  // The boosters are noted in the order they go off, the opposite of the order in which their
  // areas are listed.
  EXPECT_EQ(used, (std::vector<GameObject*>{bomb, colorBomb}));
  EXPECT_EQ(board.Audio().PlayCount("Bomb"), 1);
  EXPECT_EQ(board.Audio().PlayCount("ColorBomb"), 1);
  EXPECT_EQ(board.h.At(0, 0), bomb) << "the bookkeeping changes nothing on the board";
}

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
