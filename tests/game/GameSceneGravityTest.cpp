// Gravity and refill as the scene shows them: objects falling out of ice, new blocks stacked above their
// column, the fall's easing and landing sounds, collectables leaving at the bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "platform/engine/Tween.h"
#include "platform/render/Animator.h"

using namespace BrixelTest;
using Brixel::Game::Common::BlockerType;
using Brixel::Game::Common::BlockType;
using Brixel::Game::Scenes::GameScene;

namespace {

// Taps the group at (x, y) and runs the frames up to the move's gravity pass, which fills the tapped cell.
void TapAndFall(GameHarness& h, int x, int y) {
  h.Tap(x, y);
  ASSERT_EQ(h.At(x, y), nullptr) << "the tap found a group";
  for (int frame = 0; frame < 30 && !h.At(x, y); ++frame) h.world->Step();
  ASSERT_NE(h.At(x, y), nullptr) << "the gravity pass came";
}

// Frames of one fall (blockFallSpeed in whole frames).
int FallFrames(const GameHarness& h) {
  return static_cast<int>(std::lround(h.scene->blockFallSpeed * 60));
}

int FallingTriggers(Brixel::Engine::GameObject* object) {
  const auto& triggers = object->GetComponent<Brixel::Engine::Animator>()->Triggers();
  return static_cast<int>(std::count(triggers.begin(), triggers.end(), "Falling"));
}

int Drops(const GameHarness& h) {
  const auto played = h.PlayedSounds();
  return static_cast<int>(std::count(played.begin(), played.end(), "Drop"));
}

}  // namespace

TEST(GameSceneGravity, IceStaysOnItsCellWhenItsBlockFallsOut) {
  LevelLayout def;
  def.rows = {"1 6", "2/I 7", "3 3"};
  GameHarness h(def);
  auto* iced = h.At(0, 1);
  TapAndFall(h, 0, 2);
  EXPECT_EQ(h.At(0, 2), iced);
  ASSERT_TRUE(h.scene->Blockers()[static_cast<size_t>(h.Index(0, 1))].has_value());
  EXPECT_FALSE(h.scene->Blockers()[static_cast<size_t>(h.Index(0, 2))].has_value());
}

TEST(GameSceneGravity, NewBlocksStartStackedAboveTheColumnAndLandTogether) {
  LevelLayout def;
  def.rows = {"1", "1", "1", "4"};
  GameHarness h(def);
  TapAndFall(h, 0, 0);
  const float step = h.scene->BlockHeight() + h.scene->verticalSpacing;
  const auto top = h.scene->tilePositions[0];
  for (int y = 0; y < 3; ++y) {
    ASSERT_NE(h.At(0, y), nullptr);
    EXPECT_NEAR(h.At(0, y)->transform.Position().y, top.y + step * static_cast<float>(3 - y), 1e-4)
        << "row " << y;
  }
  EXPECT_EQ(h.Kind(0, 3), "Block4");
  h.Advance(h.scene->blockFallSpeed / 2);
  const float offset = h.At(0, 0)->transform.Position().y - h.scene->tilePositions[0].y;
  EXPECT_GT(offset, 0.1f);
  for (int y = 1; y < 3; ++y)
    EXPECT_NEAR(h.At(0, y)->transform.Position().y - h.scene->tilePositions[static_cast<size_t>(y)].y, offset,
                1e-4);
  h.Advance(h.scene->blockFallSpeed);
  for (int y = 0; y < 4; ++y)
    EXPECT_NEAR(h.At(0, y)->transform.Position().y, h.scene->tilePositions[static_cast<size_t>(y)].y, 1e-4);
}

// The new blocks of a pass share one landing count: Drop plays once, when the last of them lands, and not
// at all when a newer fall took one of them over (its landing never comes).
TEST(GameSceneGravity, DropPlaysOnceWhenThePassesLastNewBlockLands) {
  for (const bool cancelled : {false, true}) {
    LevelLayout def;
    def.rows = {"1 1", "3 1"};
    GameHarness h(def, kBoardConfiguration, 0, 11, true);
    TapAndFall(h, 0, 0);
    auto drops = [&h] {
      const auto played = h.PlayedSounds();
      return std::count(played.begin(), played.end(), "Drop");
    };
    EXPECT_EQ(drops(), 0) << cancelled << ": the new blocks are still in the air";
    if (cancelled) h.world->Tweens().CancelTarget(h.At(1, 0));
    h.Advance(h.scene->blockFallSpeed * 0.8);
    EXPECT_EQ(drops(), 0) << cancelled;
    h.Advance(h.scene->blockFallSpeed);
    EXPECT_EQ(drops(), cancelled ? 0 : 1) << cancelled;
    EXPECT_NEAR(h.At(1, 1)->transform.Position().y, h.scene->tilePositions[3].y, 1e-4) << cancelled;
  }
}

// A fall eases in over blockFallSpeed (a quarter of the way at half time), lands on its cell and plays
// "Falling" then; a tile made inactive meanwhile still lands, without it.
TEST(GameSceneGravity, AFallEasesInAndLandsOnItsCellAfterTheFallTime) {
  for (const bool deactivated : {false, true}) {
    LevelLayout def;
    def.rows = {"1 5", "2 5", "3 3"};
    GameHarness h(def, kBoardConfiguration, 0, 11, true);
    auto* tile = h.At(0, 1);
    const float from = tile->transform.Position().y;
    TapAndFall(h, 0, 2);
    ASSERT_EQ(h.At(0, 2), tile);
    const float to = h.scene->tilePositions[static_cast<size_t>(h.Index(0, 2))].y;
    h.world->RunFrames(FallFrames(h) / 2);
    const float done = (tile->transform.Position().y - from) / (to - from);
    const float half = static_cast<float>(FallFrames(h) / 2) / static_cast<float>(FallFrames(h));
    EXPECT_NEAR(done, half * half, 1e-3) << deactivated;
    if (deactivated) tile->SetActive(false);
    h.world->RunFrames(FallFrames(h) - FallFrames(h) / 2 - 1);
    EXPECT_GT(tile->transform.Position().y, to + 1e-3) << deactivated << ": a frame before the end";
    EXPECT_EQ(FallingTriggers(tile), 0) << deactivated;
    EXPECT_EQ(Drops(h), 0) << deactivated << ": the new block is in the air too";
    h.world->Step();
    EXPECT_FLOAT_EQ(tile->transform.Position().y, to) << deactivated;
    EXPECT_EQ(FallingTriggers(tile), deactivated ? 0 : 1) << deactivated;
    EXPECT_EQ(FallingTriggers(h.At(0, 0)), 1) << deactivated << ": the new block landed with it";
    EXPECT_EQ(Drops(h), 1) << deactivated;
  }
}

// A tile that a newer pass moves again goes on to its new cell from where it is: its first landing never
// comes.
TEST(GameSceneGravity, TheNewestFallOfATileWinsOverOneStillRunning) {
  LevelLayout def;
  def.rows = {"1 6", "2 7", "3 3", "4 4"};
  GameHarness h(def);
  auto* tile = h.At(0, 1);
  TapAndFall(h, 0, 2);
  ASSERT_EQ(h.At(0, 2), tile);
  h.world->RunFrames(FallFrames(h) / 2);
  const float midway = tile->transform.Position().y;
  TapAndFall(h, 0, 3);  // the pair at rest below it, gone before the first fall ends
  ASSERT_EQ(h.At(0, 3), tile);
  h.world->RunFrames(FallFrames(h) / 2 + 2);  // past the end of the first fall
  EXPECT_LT(tile->transform.Position().y, midway);
  EXPECT_GT(tile->transform.Position().y,
            h.scene->tilePositions[static_cast<size_t>(h.Index(0, 3))].y + 1e-3);
  EXPECT_EQ(FallingTriggers(tile), 0);
  h.Advance(h.scene->blockFallSpeed);
  EXPECT_FLOAT_EQ(tile->transform.Position().y, h.scene->tilePositions[static_cast<size_t>(h.Index(0, 3))].y);
  EXPECT_EQ(FallingTriggers(tile), 1);
}

// A block handed back to its pool in the air stays where it was, and its pass's landing never completes.
TEST(GameSceneGravity, ABlockReturnedToItsPoolStopsFalling) {
  LevelLayout def;
  def.rows = {"1", "2", "2"};
  GameHarness h(def, kBoardConfiguration, 0, 11, true);
  TapAndFall(h, 0, 2);
  auto* block = h.At(0, 0);
  h.world->RunFrames(FallFrames(h) / 2);
  const auto where = block->transform.Position();
  GameScene::ReturnToPool(block);
  h.Advance(h.scene->blockFallSpeed * 2);
  EXPECT_FLOAT_EQ(block->transform.Position().y, where.y);
  EXPECT_EQ(FallingTriggers(block), 0);
  EXPECT_EQ(Drops(h), 0);
  EXPECT_FLOAT_EQ(h.At(0, 2)->transform.Position().y, h.scene->tilePositions[2].y) << "the other tile landed";
}

// A pass without new blocks (the column's top is a stone) plays Drop at once, while its tiles still fall.
TEST(GameSceneGravity, APassWithoutNewBlocksPlaysDropAtOnce) {
  LevelLayout def;
  def.rows = {"S S", "1 3", "2 2"};
  GameHarness h(def, kBoardConfiguration, 0, 11, true);
  auto* tile = h.At(0, 1);
  TapAndFall(h, 0, 2);
  ASSERT_EQ(h.At(0, 2), tile);
  EXPECT_EQ(h.Kind(0, 1), "null");
  EXPECT_EQ(Drops(h), 1);
  EXPECT_GT(tile->transform.Position().y,
            h.scene->tilePositions[static_cast<size_t>(h.Index(0, 2))].y + 1e-3);
  h.Advance(h.scene->blockFallSpeed);
  EXPECT_FLOAT_EQ(tile->transform.Position().y, h.scene->tilePositions[static_cast<size_t>(h.Index(0, 2))].y);
  EXPECT_EQ(Drops(h), 1);
}

TEST(GameSceneGravity, ACollectableThatReachesTheBottomIsCollectedHalfASecondLater) {
  LevelLayout def;
  def.rows = {"1 2", "K1 3", "4 4"};
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 2})";
  GameHarness h(def);
  h.Tap(0, 2);
  const int score = h.scene->gameState().score;
  h.Advance(0.15);
  EXPECT_EQ(h.Kind(0, 2), "Collectable1");
  h.Advance(0.35);
  EXPECT_EQ(h.Kind(0, 2), "Collectable1") << "still waiting";
  h.Advance(0.15);
  EXPECT_EQ(h.Kind(0, 2), "null");
  EXPECT_EQ(h.scene->gameState().collectedBlocks.at(BlockType::Collectable1), 1);
  EXPECT_EQ(h.scene->gameState().score, score) << "the +100 is shown, not scored";
  h.Advance(0.15);
  EXPECT_EQ(h.Kind(0, 2), "Block1") << "a further pass closed the gap";
}
