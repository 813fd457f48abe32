// The model of one level file: board size and cells, limit, goals, colours, stars and boosters on offer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/Goal.h"
#include "board/LevelTile.h"
#include "board/TileTypes.h"

namespace Brixel::Game::Common {

// Bounds of a level's numbers. A board above 50 x 50 cells is no level to play on a phone; the other bounds
// keep every sum the game makes of them (limit minus penalty, id + 1, collected counts) inside 32 bits.
inline constexpr int kMaxBoardSide = 50;
inline constexpr int kMaxLimit = 1'000'000;
inline constexpr int kMaxLevelId = 1'000'000;
inline constexpr int kMaxGoalAmount = 1'000'000;

// A broken rule of a level, at the path of the member that breaks it ("goals[3].blockType").
struct LevelProblem {
  std::string path;
  std::string message;
};

class Level {
 public:
  int id = 0;
  int width = 0;
  int height = 0;
  // One entry per cell, row by row from the top: cell (x, y) is at x + y * width.
  std::vector<std::unique_ptr<LevelTile>> tiles;
  LimitType limitType = LimitType::Moves;
  int limit = 0;
  // Taken off the limit after a tap that matches nothing; 0 or less means none.
  int penalty = 0;
  std::vector<std::unique_ptr<Goal>> goals;
  // Every RandomBlock is drawn from these, uniformly; a repeated colour weighs more.
  std::vector<ColorBlockType> availableColors;
  int score1 = 0;
  int score2 = 0;
  int score3 = 0;
  bool awardBoostersWithRemainingMoves = false;
  BoosterType awardedBoosterType = BoosterType::HorizontalBomb;
  // Percentage of refill blocks offered as collectables while some are still needed.
  int collectableChance = 0;
  std::map<BoosterType, bool> availableBoosters;

  Level() = default;
  Level(const Level& other);
  Level& operator=(const Level& other);
  Level(Level&&) noexcept = default;
  Level& operator=(Level&&) noexcept = default;
  ~Level() = default;

  // The rules the board setup relies on and does not repair: a size from 1 to kMaxBoardSide each way, one
  // tile per cell, colours for random blocks and refills, an entry for every booster, at most one goal per
  // collectable kind and one for every placed collectable, a chance between 0 and 100; and numbers within
  // their bounds: an id from 0, a limit from 1, a penalty, goal amounts and scores from 0. Empty when the
  // level is valid.
  std::vector<LevelProblem> FindProblems() const;
};

}  // namespace Brixel::Game::Common
