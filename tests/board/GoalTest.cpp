// Goal completion against the level's running state, and the goals' texts.
#include <gtest/gtest.h>

#include <memory>

#include "board/Goal.h"

using namespace Brixel::Game::Common;

namespace {

// One filled state is checked against pairs of goals on either side of a threshold: a score of
// 1500 completes a goal of 1500 but not one of 1501.
TEST(GoalTest, CompletionAndText) {
  GameState state;
  // Reset comes before the assignments because it sets the score and the counts to zero and would
  // wipe them.
  state.Reset();
  state.score = 1500;
  // With 19 collected, the goal of 20 stays open and the goal of 19 is done, so reaching the
  // amount exactly is enough.
  state.collectedBlocks[BlockType::Block3] = 19;
  state.collectedBlockers[BlockerType::Ice] = 4;
  struct Case {
    std::shared_ptr<Goal> goal;
    bool complete;
    const char* text;
  };
  const Case cases[] = {
      {std::make_shared<ReachScoreGoal>(1500), true, "Reach 1500 points"},
      {std::make_shared<ReachScoreGoal>(1501), false, "Reach 1501 points"},
      {std::make_shared<CollectBlockGoal>(BlockType::Block3, 20), false, "Collect 20 Block3"},
      {std::make_shared<CollectBlockGoal>(BlockType::Block3, 19), true, "Collect 19 Block3"},
      {std::make_shared<CollectBlockerGoal>(BlockerType::Ice, 4), true, "Collect 4 Ice"},
      // Broken layers count per single layer, so a combined kind never matches.
      {std::make_shared<CollectBlockerGoal>(BlockerType::IceWithChain, 1), false, "Collect 1 IceWithChain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.goal->IsComplete(state), c.complete) << c.text;
    EXPECT_EQ(c.goal->ToString(), c.text);
  }
}

// The state is filled first, so that a Reset which left old values behind would show.
TEST(GoalTest, ResetFillsEveryKindWithZero) {
  GameState state;
  state.score = 9;
  state.collectedBlocks[BlockType::Wood] = 3;
  state.Reset();
  EXPECT_EQ(state.score, 0);
  EXPECT_EQ(state.collectedBlocks.size(), kBlockTypeNames.size());
  EXPECT_EQ(state.collectedBlockers.size(), kBlockerTypeNames.size());
  EXPECT_EQ(state.collectedBlocks.at(BlockType::Wood), 0);
}

}  // namespace
