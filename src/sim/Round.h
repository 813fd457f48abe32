// One whole play of a level on the board model: taps chosen by a bot until the level is won or lost, with
// the penalty for lone taps, the regeneration of a board without a group, continues, the leftover-moves
// award and the stars.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardModel.h"
#include "sim/Bots.h"

namespace Brixel::Sim {

struct RoundOptions {
  BotKind bot = BotKind::Greedy;
  SearchBudget budget;
  // Continues the bot may buy when the limit runs out.
  int continues = 0;
  // Seconds a tap costs on a time level.
  double thinkTime = 1.5;
  // Taps of a play at most; a play that reaches it counts as lost.
  int maxTaps = 10000;
  // Keep the tapped cells (for replays through the game).
  bool recordTaps = false;
};

struct RoundResult {
  bool won = false;
  int stars = 0;
  int score = 0;
  // The limit left when the level was won (before the award), 0 when lost.
  int limitLeft = 0;
  int taps = 0;
  int continuesUsed = 0;
  int coinsSpent = 0;
  int regenerations = 0;
  // With recordTaps: the tapped cells in order, kRegenerated where the board was regenerated.
  static constexpr int kRegenerated = -1;
  std::vector<int> tapCells;
  // With recordTaps: the board as the play left it, to compare with the game's.
  std::optional<Game::Common::BoardModel> finalBoard;
};

// Plays the board from its start. game is the game's generator (refills, booster picks, hint search),
// seeded as the game would be; the bot draws from its own generator, seeded from botSeed.
RoundResult PlayRound(Game::Common::BoardModel board, Engine::Random& game, uint64_t botSeed,
                      const RoundOptions& options);

// The stars a final score earns: how many of the level's three thresholds it reaches.
int StarsFor(const Game::Common::Level& level, int score);

}  // namespace Brixel::Sim
