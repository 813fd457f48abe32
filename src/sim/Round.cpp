/*
 * Plays one level by asking the bot for a cell, applying the tap, letting the board settle and
 * checking for the end. On a time level secondsLeft is the exact clock and board.currentLimit its
 * rounded-up copy, so a change to one must be carried to the other.
 */
#include "sim/Round.h"

#include <cmath>

namespace Brixel::Sim {

using Game::Common::BoardModel;
using Game::Common::EndCheck;
using Game::Common::LimitType;
using Game::Common::TurnResult;

int StarsFor(const Game::Common::Level& level, int score) {
  return (score >= level.score1) + (score >= level.score2) + (score >= level.score3);
}

namespace {

// The award of a won moves level: a booster per move left, then every booster goes off in cell order.
void Award(BoardModel& board, Engine::Random& game) {
  const auto& level = board.level();
  board.awardingBoosters = true;
  while (board.currentLimit > 0) {
    const auto cell = board.PickAwardCell(game);
    if (!cell) break;
    board.CreateBooster(level.awardedBoosterType, *cell, false, game);
    --board.currentLimit;
  }
  // Searches again from cell 0 after each blast, because destroying and settling can change what
  // any cell holds.
  while (true) {
    int next = -1;
    for (int i = 0; i < static_cast<int>(board.cells.size()) && next < 0; ++i)
      if (board.at(i).tile.IsBooster()) next = i;
    if (next < 0) break;
    board.DestroyBooster(next, game);
    board.Settle(game);
  }
}

}  // namespace

RoundResult PlayRound(BoardModel board, Engine::Random& game, uint64_t botSeed, const RoundOptions& options) {
  RoundResult result;
  Engine::Random bot(botSeed);
  const auto& level = board.level();
  const auto& config = board.rules().config;
  const bool timeLevel = level.limitType == LimitType::Time;
  board.StartGame();
  // A time level's clock: the limit shows the whole seconds left.
  double secondsLeft = board.currentLimit;
  int reviveTimes = 0;
  while (result.taps < options.maxTaps) {
    const int idx = ChooseTap(options.bot, board, bot, options.budget);
    if (idx < 0) {
      // No group left: the idle hint search finds none, and the board is regenerated.
      if (board.FindHint(game).empty()) {
        board.RegenerateBlocks(game);
        ++result.regenerations;
        if (options.recordTaps) result.tapCells.push_back(RoundResult::kRegenerated);
        if (timeLevel) secondsLeft -= 7;  // five idle seconds and the two of the regeneration
      }
      if (result.regenerations > 1000) break;
    } else {
      if (timeLevel) {
        // Thinking is paid before the tap: 2 seconds less 1.5 show as 1 and the tap counts, but
        // the next one finds the limit at 0 and is skipped.
        secondsLeft -= options.thinkTime;
        board.currentLimit = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
      }
      if (board.currentLimit > 0) {
        ++result.taps;
        if (options.recordTaps) result.tapCells.push_back(idx);
        const TurnResult turn = board.Tap(idx, game);
        if (turn.kind == TurnResult::Kind::NoMatch) {
          board.ApplyPenalty();
          // Takes the penalty into the clock; otherwise the recomputation below would overwrite
          // it.
          if (timeLevel) secondsLeft = board.currentLimit;
        }
        board.Settle(game);
      }
    }
    if (timeLevel) board.currentLimit = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
    const EndCheck end = board.CheckEndGame();
    if (end == EndCheck::Won) {
      result.won = true;
      // Read before Award, which counts the limit down.
      result.limitLeft = board.currentLimit;
      if (!timeLevel && level.awardBoostersWithRemainingMoves && board.currentLimit >= 1) Award(board, game);
      break;
    }
    if (end == EndCheck::OutOfLimit) {
      if (result.continuesUsed >= options.continues) break;
      ++reviveTimes;
      ++result.continuesUsed;
      // Each continue costs one base price more than the last: at 100, three cost 100 + 200 + 300
      // = 600.
      result.coinsSpent += reviveTimes * (timeLevel ? config.extraTimeCost : config.extraMovesCost);
      board.Continue();
      // Restarts the clock from the extended limit, or the next turn would put the old time back.
      secondsLeft = board.currentLimit;
    }
  }
  result.score = board.gameState.score;
  result.stars = result.won ? StarsFor(level, result.score) : 0;
  // Moved last, since the score and the level reference are read from this board.
  if (options.recordTaps) result.finalBoard = std::move(board);
  return result;
}

}  // namespace Brixel::Sim
