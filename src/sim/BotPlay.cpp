#include "sim/BotPlay.h"

#include <cstdio>
#include <sstream>
#include <utility>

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

// A round as the bot plays it, and what it keeps of the play.
class BotPlayer {
 public:
  BotPlayer(Round round, uint64_t botSeed, const RoundOptions& options)
      : _round(std::move(round)), _bot(botSeed), _options(options) {}

  RoundResult Play() {
    Watch(_round.Start().events);
    // The bot looks at the board a moment before its first tap, as a player does.
    Watch(_round.AdvanceFrames(kLookFrames));
    bool playing = true;
    while (playing && _result.taps < _options.maxTaps) playing = Turn();
    // The award runs to its end, and the last falls land.
    for (double waited = 0; waited < 600 && !_round.Settled(); waited += kLookFrames * Round::kFrame)
      Watch(_round.AdvanceFrames(kLookFrames, false));
    _result.won = _round.Phase() == RoundPhase::Won;
    if (!_result.won) _result.limitLeft = 0;
    _result.score = _round.State().score;
    _result.stars = _round.Stars();
    _result.endFrame = _round.Frame();
    return _result;
  }

 private:
  void Watch(const RoundEvents& events) {
    for (const auto& e : events) {
      if (e.type == RoundEvent::Type::Limit) _limit = e.limit;
      if (e.type == RoundEvent::Type::Regenerated) _regenerated = true;
      if (e.type == RoundEvent::Type::Phase &&
          (e.phase == RoundPhase::Awarding || e.phase == RoundPhase::Won) && !_result.won) {
        _result.won = true;
        _result.limitLeft = _limit;
      }
    }
  }

  // One turn of the bot: a continue, a tap, or a wait for the board to be made again. False when the play is
  // over.
  bool Turn() {
    if (_round.Phase() == RoundPhase::OutOfLimit) return Continue();
    if (!_round.InPlay()) return false;
    // On a time level the clock runs while the bot thinks.
    if (_round.TimeLevel()) Watch(_round.Advance(_options.thinkTime));
    // The game's taps hit what is drawn: the bot taps once the falls have landed.
    while (_round.InPlay() && _round.PendingGravity() > 0) Watch(_round.AdvanceFrames(kLookFrames));
    if (!_round.InPlay()) return true;
    const int idx = ChooseTap(_options.bot, _round, _bot, _options.budget);
    if (idx < 0) return AwaitRegeneration();
    // A press made with the last move still falling is not a move; the bot waited, so the limit is there.
    if (_options.recordMoves) _result.moves.push_back({_round.Frame(), idx});
    ++_result.taps;
    Watch(_round.Tap(idx).events);
    Watch(_round.AdvanceFrames(kTapFrames - 1));
    return true;
  }

  bool Continue() {
    if (_result.continuesUsed >= _options.continues) return false;
    _result.coinsSpent += _round.ContinuePrice();
    ++_result.continuesUsed;
    Watch(_round.Continue().events);
    return true;
  }

  // No group left: the idle hint search finds none, and the board is made again.
  bool AwaitRegeneration() {
    _regenerated = false;
    for (double waited = 0; !_regenerated && _round.InPlay() && waited < kRegenerationWait;
         waited += kLookFrames * Round::kFrame)
      Watch(_round.AdvanceFrames(kLookFrames));
    return _regenerated && ++_result.regenerations <= 1000;
  }

  Round _round;
  Engine::Random _bot;
  const RoundOptions& _options;
  RoundResult _result;
  // The limit left at the win, before an award turns it into boosters; whether the board was made again.
  int _limit = 0;
  bool _regenerated = false;
};

}  // namespace

RoundResult PlayRound(Round round, uint64_t botSeed, const RoundOptions& options) {
  return BotPlayer(std::move(round), botSeed, options).Play();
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
