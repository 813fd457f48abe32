// One whole play of a level by a bot: the bot looks at the round as a player sees it and taps when the board
// rests, the round does the rest (falls, penalty, hints and regeneration, the clock, continues, the award).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Round.h"
#include "sim/Bots.h"

namespace Brixel::Sim {

struct RoundOptions {
  BotKind bot = BotKind::Greedy;
  SearchBudget budget;
  // Continues the bot may buy when the limit runs out.
  int continues = 0;
  // Seconds a tap costs on a time level: the bot thinks while the clock runs.
  double thinkTime = 1.5;
  // Taps of a play at most; a play that reaches it counts as lost.
  int maxTaps = 10000;
  // Keep the taps with their moments (for replays through the game).
  bool recordMoves = false;
};

// A tap of a recorded play: its cell at its frame of the round.
struct TimedMove {
  int64_t frame = 0;
  int cell = -1;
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
  // With recordMoves: the taps in order, and the frame at which the play was over and at rest.
  std::vector<TimedMove> moves;
  int64_t endFrame = 0;
};

// Plays the round from its start; the bot draws from its own generator, seeded from botSeed.
RoundResult PlayRound(Game::Common::Round round, uint64_t botSeed, const RoundOptions& options);

// A recorded play as a script of `brixel script` for the level file at levelPath with game seed seed: its
// first line is a comment giving the command that replays it.
std::string ScriptOf(const RoundResult& play, int width, const std::string& levelPath, uint64_t seed);

}  // namespace Brixel::Sim
