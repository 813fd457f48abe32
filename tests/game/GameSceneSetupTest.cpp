// Board setup of the game scene: layout, overlays, backdrop tiles, zoom, collectable bookkeeping, bad files.
#include <gtest/gtest.h>

#include <cmath>

#include "GameHarness.h"
#include "game/GameBackground.h"
#include "platform/render/SpriteRenderer.h"

using namespace BrixelTest;
using Brixel::Engine::GameObject;
using Brixel::Engine::SpriteRenderer;
using Brixel::Game::Common::Blocker;
using Brixel::Game::Common::BlockerType;
using Brixel::Game::Common::BlockType;

namespace {

// The overlay must carry a Blocker, because the component is dereferenced without a check.
BlockerType TypeOf(GameObject* overlay) {
  return overlay->GetComponent<Blocker>()->type;
}

}  // namespace

TEST(GameSceneSetup, BoardIsCentredOnTheAreaWithRowSortingAndStartsAtOnce) {
  LevelLayout def;
  def.rows = {"1 2 3", "4 E 1"};
  GameHarness h(def);
  auto* scene = h.scene;
  // Cells are stored row by row, index = y * width + x, so in this board index 3 is the first cell
  // of the second row.
  ASSERT_EQ(scene->tileEntities.size(), 6u);
  ASSERT_EQ(scene->tilePositions.size(), 6u);
  EXPECT_TRUE(scene->GameStarted());
  EXPECT_EQ(h.LimitText(), "20");
  // An E cell still has a tile object of the kind "Empty". It is not a null entry, which is why
  // all six entities can be dereferenced in the loop below.
  EXPECT_EQ(h.Kind(1, 1), "Empty");
  EXPECT_EQ(h.Kind(2, 0), "Block3");

  const float step = scene->BlockWidth() + scene->horizontalSpacing;
  EXPECT_FLOAT_EQ(scene->BlockWidth(), 1.0f);
  // Columns symmetric about the world origin, rows one step apart, centred on the board area.
  EXPECT_NEAR(scene->tilePositions[0].x, -step, 1e-4);
  EXPECT_NEAR(scene->tilePositions[2].x, step, 1e-4);
  // The row distance is compared with the column step, so this holds only while blocks are as high
  // as they are wide and both spacings agree.
  EXPECT_NEAR(scene->tilePositions[0].y - scene->tilePositions[3].y, step, 1e-4);
  const float middle = (scene->tilePositions[0].y + scene->tilePositions[3].y) / 2;
  EXPECT_NEAR(middle, scene->LevelLocation().position.y, 1e-3);
  for (int i = 0; i < 6; ++i) {
    GameObject* tile = scene->tileEntities[static_cast<size_t>(i)];
    EXPECT_NEAR(tile->transform.Position().x, scene->tilePositions[static_cast<size_t>(i)].x, 1e-4);
    // Upper rows are drawn over lower ones: with two rows, cells 0 to 2 get order 2 and cells 3 to
    // 5 get 2 - 1 = 1.
    EXPECT_EQ(tile->GetComponent<SpriteRenderer>()->sortingOrder, 2 - i / 3) << "cell " << i;
  }
  // Every cell but the Empty one has a backdrop tile, in the "Game" layer behind the tiles.
  ASSERT_NE(scene->BackgroundTiles(), nullptr);
  const auto& backdrop = scene->BackgroundTiles()->Children();
  // Six cells less the Empty one make five. Their order of -2 stays below the lowest tile order,
  // 1.
  ASSERT_EQ(backdrop.size(), 5u);
  EXPECT_EQ(backdrop[0]->GetComponent<SpriteRenderer>()->SortingLayerName(), "Game");
  EXPECT_EQ(backdrop[0]->GetComponent<SpriteRenderer>()->sortingOrder, -2);
}

TEST(GameSceneSetup, OverlaysAreBuiltInnermostFirstWithTheHiddenIceOfDoubleIce) {
  LevelLayout def;
  def.rows = {"1/I 1/I2 1/C", "2/IC 2/I2C 2"};
  GameHarness h(def);
  const auto& blockers = h.scene->Blockers();
  ASSERT_EQ(blockers.size(), 6u);
  struct Case {
    int cell;
    std::vector<BlockerType> types;
    std::vector<bool> active;
  };
  // Each list runs from the innermost overlay to the outermost. I2 yields two entries, an inactive
  // Ice below an active IceX2, so that breaking the outer one can reveal the inner. A C in the
  // code adds the chain last.
  const std::vector<Case> cases = {
      {0, {BlockerType::Ice}, {true}},
      {1, {BlockerType::Ice, BlockerType::IceX2}, {false, true}},
      {2, {BlockerType::Chain}, {true}},
      {3, {BlockerType::Ice, BlockerType::Chain}, {true, true}},
      {4, {BlockerType::Ice, BlockerType::IceX2, BlockerType::Chain}, {false, true, true}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(blockers[static_cast<size_t>(c.cell)].has_value()) << "cell " << c.cell;
    const auto& list = *blockers[static_cast<size_t>(c.cell)];
    ASSERT_EQ(list.size(), c.types.size()) << "cell " << c.cell;
    for (size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(TypeOf(list[k]), c.types[k]) << "cell " << c.cell << " layer " << k;
      EXPECT_EQ(list[k]->ActiveSelf(), c.active[k]) << "cell " << c.cell << " layer " << k;
      // The drawing order comes from the numeric value of the enum, so renumbering BlockerType
      // would also change which overlay covers which.
      EXPECT_EQ(list[k]->GetComponent<SpriteRenderer>()->sortingOrder, 10 * static_cast<int>(c.types[k]));
    }
  }
  EXPECT_FALSE(blockers[5].has_value()) << "a cell without overlays holds null, not an empty list";
}

TEST(GameSceneSetup, CameraSizeFitsTheBoardIntoTheAreaWithTheConfiguredZoom) {
  LevelLayout def;
  def.rows = {"1 2 3 4 1 2 3", "1 2 3 4 1 2 3"};
  GameHarness h(def);
  auto corners = h.scene->boardArea->GetWorldCorners();
  const float areaWidth = corners[2].x - corners[0].x;
  const float areaHeight = corners[2].y - corners[0].y;
  const float step = h.scene->BlockWidth() + h.scene->horizontalSpacing;
  // Seven columns have 6 steps between their outer centres and two rows have 1. The larger ratio
  // wins, because the board has to fit in both directions.
  const float fit = std::max(6 * step / areaWidth, 1 * step / areaHeight);
  // The orthographic size is half the visible height, hence the screen ratio and the 0.5. When the
  // width decides, the view is 1.35 * 6 = 8.1 steps wide, and the size is 8.1 * 960 / 540 / 2 =
  // 7.2 steps.
  const float expected = 1.35f * areaWidth * fit * (960.0f / 540.0f) * 0.5f;
  EXPECT_NEAR(Brixel::Engine::Camera::Main(*h.world)->orthographicSize, expected, 1e-4);
  // The whole board is on screen, inside the board area.
  for (int x : {0, 6}) {
    auto p = h.ScreenPointOf(x, 0);
    EXPECT_GT(p.x, corners[0].x);
    EXPECT_LT(p.x, corners[2].x);
  }
}

TEST(GameSceneSetup, ABrokenLevelFileLeavesTheSceneWithoutABoard) {
  // This harness takes the level as raw text, which lets the test pass a file with nothing but an
  // id and a width.
  GameHarness h(R"({"id": 1, "width": 2})", 1, kBoardConfiguration, 0, 3);
  EXPECT_TRUE(h.scene->tileEntities.empty());
  EXPECT_FALSE(h.scene->GameStarted());
  h.TapScreen(270, 480);  // nothing to act on, and nothing breaks
  EXPECT_FALSE(h.scene->GameStarted());
}

TEST(GameSceneSetup, BackgroundFollowsTheLevelNumber) {
  Orvane::GUI::GameBackground background;
  background.spriteBackgrounds = {"a", "b", "c"};
  background.colorBackgrounds = {Brixel::Engine::Color::White(), Brixel::Engine::Color::Clear()};
  background.levelsToChange = {0, 10, 20};
  struct Case {
    int level;
    int index;
  };
  // A level must be above a threshold to use its entry: 10 still gives index 0, 11 gives 1 and 21
  // gives 2. Level 0 is above none of them and falls back to index 0.
  for (auto c : std::vector<Case>{{1, 0}, {10, 0}, {11, 1}, {21, 2}, {0, 0}}) {
    background.RequestBackground(c.level);
    EXPECT_EQ(background.BackgroundIndex(), c.index) << "level " << c.level;
  }
  // Index 2 has no colour of its own: the last one is used.
  background.RequestBackground(21);
  // Of the two colours only the last has an alpha of 0, so this tells it apart from the first.
  EXPECT_EQ(background.GetTileBackgroundColor().a, 0);
}

TEST(GameSceneSetup, ARestartRedrawsTheFileBoardAndReturnsTheOldTiles) {
  LevelLayout def;
  def.rows = {"1 1 2", "3/I2 4 3"};
  def.limit = 7;
  GameHarness h(def);
  h.Tap(0, 0);
  // The move has to settle first, so that the object count below covers a refilled board.
  h.Advance(1.0);
  ASSERT_EQ(h.scene->gameState().score, 20);
  // Kept only to compare addresses after the rebuild.
  auto* oldBackdrop = h.scene->BackgroundTiles();
  const size_t objects = h.world->ObjectCount();

  // Resetting the level and rebuilding the backdrop are two separate calls, and a restart needs
  // both. The reset brings back the tiles of the file, the score of 0 and the full limit of 7.
  h.scene->ResetLevelData(false);
  h.scene->CreateBackgroundTiles();
  h.world->Step();
  EXPECT_EQ(h.Kind(0, 0), "Block1");
  EXPECT_EQ(h.Kind(1, 0), "Block1");
  EXPECT_EQ(h.scene->gameState().score, 0);
  EXPECT_EQ(h.ScoreText(), "0");
  EXPECT_EQ(h.LimitText(), "7");
  EXPECT_TRUE(h.scene->GameStarted());
  EXPECT_NE(h.scene->BackgroundTiles(), oldBackdrop);
  // Index 3 is the cell (0, 1), whose double ice must be back with both of its layers.
  ASSERT_TRUE(h.scene->Blockers()[3].has_value());
  EXPECT_EQ(h.scene->Blockers()[3]->size(), 2u);
  // The pools took the old board back: redrawing makes no new objects.
  EXPECT_LE(h.world->ObjectCount(), objects);
}

TEST(GameSceneSetup, TheDisplayGetsTheGoalsAndTheScoreBar) {
  LevelLayout def;
  def.rows = {"1 1 2", "3 4 3"};
  // The goals are bare objects separated by a comma, without brackets around them. The display
  // keeps their order, so item 0 is the Block1 goal.
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 4},
                  {"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": "Ice", "amount": 1})";
  GameHarness h(def);
  auto items = h.Hud()->goalUi->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->amountText->text, "4");
  // The items were fetched before the tap and are read again right after it, so a move has to
  // update the existing items within the tap: 4 - 2 leaves 2.
  h.Tap(0, 0);
  EXPECT_EQ(items[0]->amountText->text, "2") << "the move refreshed the goals";
  EXPECT_EQ(h.Hud()->progressBar->star3, 300);
}
