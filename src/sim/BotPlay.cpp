#include "sim/BotPlay.h"

#include <cstdio>
#include <sstream>

namespace Brixel::Sim {

using Game::Common::Round;
using Game::Common::RoundEvent;
using Game::Common::RoundEvents;
using Game::Common::RoundPhase;

namespace {

// A board at rest is looked at in steps of this many frames (a tenth of a second).
constexpr int64_t kLookFrames = 6;
// A script's tap presses in one frame and releases in the next.
constexpr int64_t kTapFrames = 2;
// The game scene's round begins this many frames before a script of one level runs its first line.
constexpr int64_t kScriptStartFrame = 1;
// Waiting for a regeneration ends after this long at most (an idle board is regenerated within 7 s).
constexpr double kRegenerationWait = 60;

}  // namespace

RoundResult PlayRound(Round round, uint64_t botSeed, const RoundOptions& options) {
  RoundResult result;
  Engine::Random bot(botSeed);
  // The limit left at the win, before an award turns it into boosters; whether the board was made again.
  int limit = 0;
  bool regenerated = false;
  auto watch = [&](const RoundEvents& events) {
    for (const auto& e : events) {
      if (e.type == RoundEvent::Type::Limit) limit = e.limit;
      if (e.type == RoundEvent::Type::Regenerated) regenerated = true;
      if (e.type == RoundEvent::Type::Phase &&
          (e.phase == RoundPhase::Awarding || e.phase == RoundPhase::Won) && !result.won) {
        result.won = true;
        result.limitLeft = limit;
      }
    }
  };
  watch(round.Start().events);
  // The bot looks at the board a moment before its first tap, as a player does.
  watch(round.AdvanceFrames(kLookFrames));
  while (result.taps < options.maxTaps) {
    if (round.Phase() == RoundPhase::OutOfLimit) {
      if (result.continuesUsed >= options.continues) break;
      result.coinsSpent += round.ContinuePrice();
      ++result.continuesUsed;
      watch(round.Continue().events);
      continue;
    }
    if (!round.InPlay()) break;
    // On a time level the clock runs while the bot thinks.
    if (round.TimeLevel()) watch(round.Advance(options.thinkTime));
    // The game's taps hit what is drawn: the bot taps once the falls have landed.
    while (round.InPlay() && round.PendingGravity() > 0) watch(round.AdvanceFrames(kLookFrames));
    if (!round.InPlay()) continue;
    const int idx = ChooseTap(options.bot, round, bot, options.budget);
    if (idx < 0) {
      // No group left: the idle hint search finds none, and the board is made again.
      regenerated = false;
      for (double waited = 0; !regenerated && round.InPlay() && waited < kRegenerationWait;
           waited += kLookFrames * Round::kFrame)
        watch(round.AdvanceFrames(kLookFrames));
      if (!regenerated) break;
      if (++result.regenerations > 1000) break;
      continue;
    }
    // A press made with the last move still falling is not a move; the bot waited, so the limit is there.
    if (options.recordMoves) result.moves.push_back({round.Frame(), idx});
    ++result.taps;
    watch(round.Tap(idx).events);
    watch(round.AdvanceFrames(kTapFrames - 1));
  }
  // The award runs to its end, and the last falls land.
  for (double waited = 0; waited < 600 && !round.Settled(); waited += kLookFrames * Round::kFrame)
    watch(round.AdvanceFrames(kLookFrames, false));
  result.won = round.Phase() == RoundPhase::Won;
  if (!result.won) result.limitLeft = 0;
  result.score = round.State().score;
  result.stars = round.Stars();
  result.endFrame = round.Frame();
  return result;
}

std::string ScriptOf(const RoundResult& play, int width, const std::string& levelPath, uint64_t seed) {
  std::ostringstream script;
  script << "# brixel script --level " << levelPath << " --seed " << seed << "\n";
  int64_t frame = kScriptStartFrame;
  auto waitUntil = [&](int64_t target) {
    if (target <= frame) return;
    // Whole frames, written so that the script's rounding up to frames gives them back exactly.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10f", static_cast<double>(target - frame) * Round::kFrame);
    script << "wait " << buffer << "\n";
    frame = target;
  };
  for (const TimedMove& move : play.moves) {
    waitUntil(move.frame);
    script << "tap " << move.cell % width << " " << move.cell / width << "\n";
    frame += kTapFrames;
  }
  // As long as the play went on: a time level's clock may still have had a second to run.
  waitUntil(play.endFrame);
  return script.str();
}

}  // namespace Brixel::Sim
