// The goals of a level: reach a score, collect blocks of a kind, or break blocker layers of a kind.
#pragma once

#include <memory>
#include <string>

#include "board/GameState.h"
#include "board/TileTypes.h"

namespace Brixel::Game::Common {

class Goal {
 public:
  virtual ~Goal() = default;
  // Whether the level's progress meets this goal; every goal of a level must be met to win.
  virtual bool IsComplete(const GameState& state) const = 0;
  virtual std::unique_ptr<Goal> Clone() const = 0;
  // The goal as the player reads it, for example "Collect 20 Block3".
  virtual std::string ToString() const = 0;

 protected:
  Goal() = default;
  Goal(const Goal&) = default;
  Goal& operator=(const Goal&) = default;
};

class ReachScoreGoal : public Goal {
 public:
  int score = 0;

  ReachScoreGoal() = default;
  explicit ReachScoreGoal(int points) : score(points) {}
  bool IsComplete(const GameState& state) const override { return state.score >= score; }
  std::string ToString() const override { return "Reach " + std::to_string(score) + " points"; }
  std::unique_ptr<Goal> Clone() const override { return std::make_unique<ReachScoreGoal>(*this); }
};

class CollectBlockGoal : public Goal {
 public:
  BlockType blockType = BlockType::Block1;
  int amount = 0;

  CollectBlockGoal() = default;
  CollectBlockGoal(BlockType type, int count) : blockType(type), amount(count) {}
  bool IsComplete(const GameState& state) const override {
    auto it = state.collectedBlocks.find(blockType);
    return (it == state.collectedBlocks.end() ? 0 : it->second) >= amount;
  }
  std::string ToString() const override {
    return "Collect " + std::to_string(amount) + " " + std::string(Common::ToString(blockType));
  }
  std::unique_ptr<Goal> Clone() const override { return std::make_unique<CollectBlockGoal>(*this); }
};

class CollectBlockerGoal : public Goal {
 public:
  BlockerType blockerType = BlockerType::None;
  int amount = 0;

  CollectBlockerGoal() = default;
  CollectBlockerGoal(BlockerType type, int count) : blockerType(type), amount(count) {}
  bool IsComplete(const GameState& state) const override {
    auto it = state.collectedBlockers.find(blockerType);
    return (it == state.collectedBlockers.end() ? 0 : it->second) >= amount;
  }
  std::string ToString() const override {
    return "Collect " + std::to_string(amount) + " " + std::string(Common::ToString(blockerType));
  }
  std::unique_ptr<Goal> Clone() const override { return std::make_unique<CollectBlockerGoal>(*this); }
};

}  // namespace Brixel::Game::Common
