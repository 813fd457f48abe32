// One play of a level as a value: the board with its own game generator, the clock of game time with the
// timed steps of a play (falls, collection and the end check after a move, countdown, penalty steps, the
// leftover-moves award, the idle hint), the phase, continues, stars and prices. A move or an advance of game
// time goes in, what happened comes out; the game scene animates it, bots and tests read it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Random.h"
#include "board/BoardModel.h"

namespace Brixel::Game::Common {

enum class RoundPhase : uint8_t {
  BeforeStart,  // the board is drawn; the goals are being shown
  InPlay,
  Awarding,    // won with moves left: they turn into boosters that go off
  Won,         // over, won: the stars are known
  OutOfLimit,  // no moves or time left: a continue is offered
  Continued,   // in play again after a continue
  GivenUp,     // over, lost
};
std::string_view ToString(RoundPhase phase);

// Why a move was not taken.
enum class Refusal : uint8_t {
  None,
  NotInPlay,    // before the start, during the award, or once the round is decided
  LimitUsedUp,  // the last move is still falling
  OffBoard,
  NotTappable,  // an empty cell, an Empty marker or a special block that no press moves
  Chained,      // a chain holds the cell
  IsBooster,    // an in-game booster is not put on a booster
  NotOutOfLimit,
};
std::string_view ToString(Refusal refusal);

// One thing that happened in the round, in the order it happened.
struct RoundEvent {
  enum class Type : uint8_t {
    Turn,             // a tap's turn at `cell`: `turn` says what it hit, scored and left behind
    BoosterPlaced,    // an in-game booster `tile` was put in `cell` (what stood there is gone)
    Gravity,          // a gravity pass: `board` holds its falls and new blocks
    Collected,        // collectables reached the bottom and left: `board` holds them
    Limit,            // the limit is `limit` now; `countdown` when a second of the clock went
    Phase,            // the phase is `phase` now
    AwardStarted,     // the leftover moves are about to turn into boosters
    AwardBooster,     // the award put booster `tile` in `cell` (what stood there is gone)
    AwardDetonation,  // the award set off the booster in `cell`: `turn`
    HintShown,        // `cells` are a playable group the player may like
    HintCleared,
    RegenerationStarted,  // no playable group was found: the board is made again shortly
    Regenerated,          // `board` holds the new blocks
  };
  Type type = Type::Turn;
  int cell = -1;
  Tile tile;
  int limit = 0;
  bool countdown = false;
  RoundPhase phase = RoundPhase::BeforeStart;
  TurnResult turn;
  BoardEvents board;
  std::vector<int> cells;
};
using RoundEvents = std::vector<RoundEvent>;

// What a move did: refused (and why), or taken with its events.
struct MoveOutcome {
  Refusal refusal = Refusal::None;
  RoundEvents events;
  bool Taken() const { return refusal == Refusal::None; }
};

class Round {
 public:
  // Game time goes in whole frames of this length, as in the game.
  static constexpr double kFrame = 1.0 / 60;
  // The timed steps of a play, in seconds.
  static constexpr double kGravityDelay = 0.1;
  static constexpr double kCollectablesDelay = 0.5;
  static constexpr double kCountdownStep = 1.0;
  static constexpr double kPenaltyStep = 0.1;
  static constexpr double kAwardStartDelay = 1.0;
  static constexpr double kAwardPraiseTime = 1.5;
  static constexpr double kAwardStep = 0.25;
  static constexpr double kDetonationStep = 0.5;
  static constexpr float kTimeBetweenMatchSuggestions = 5.0f;
  static constexpr double kRegenerationDelay = 2.0;

  // The board of the level as its file sets it up, its random cells drawn from game, which the round keeps
  // as its own generator. Throws std::invalid_argument for a level that breaks a rule of the format.
  Round(const Level& level, const GameConfiguration& config, Engine::Random game);

  // ---- Moves ----
  // Play begins: the limit is the level's, and a time level's clock starts.
  MoveOutcome Start();
  // A press on a cell: a booster goes off, a group is destroyed (one move), a lone block costs the penalty.
  MoveOutcome Tap(int cell);
  // An in-game booster put in a cell (no move is taken).
  MoveOutcome PlaceBooster(BoosterType type, int cell);
  // Out of the limit: play on with the configured extra moves or seconds.
  MoveOutcome Continue();
  // Out of the limit, or in play: the round is lost.
  MoveOutcome GiveUp();
  // Any press of the player, on the board or not: a hint that shows goes, and the idle clock starts again.
  RoundEvents Press();
  // During the award: game time runs on at once until the round is won, so the result is the one watching
  // it gives. Nothing outside the award.
  RoundEvents SkipAward();

  // ---- Time ----
  // Whole frames of game time (seconds rounded up to frames): in each, what falls due runs, then the idle
  // clock counts when idle (the player sees the bare board: no popup, no booster mode) and may show a hint.
  RoundEvents Advance(double seconds, bool idle = true);
  // The same for a number of frames.
  RoundEvents AdvanceFrames(int64_t frames, bool idle = true);
  // Frames since the round was made.
  int64_t Frame() const { return _frame; }

  // ---- State ----
  const BoardModel& Board() const { return _board; }
  const Level& level() const { return _board.level(); }
  const GameConfiguration& Config() const { return _board.rules().config; }
  const GameState& State() const { return _board.gameState; }
  RoundPhase Phase() const { return _phase; }
  bool Started() const { return _phase != RoundPhase::BeforeStart; }
  // Taps count: in play, first or after a continue.
  bool InPlay() const { return _phase == RoundPhase::InPlay || _phase == RoundPhase::Continued; }
  // Won, lost, or waiting for a continue: no tap counts.
  bool Finished() const { return Started() && !InPlay(); }
  // Not yet won or lost: leaving now loses the round.
  bool Undecided() const { return InPlay() || _phase == RoundPhase::OutOfLimit; }
  bool Awarding() const { return _phase == RoundPhase::Awarding; }
  int Limit() const { return _limit; }
  bool TimeLevel() const { return level().limitType == LimitType::Time; }
  bool ApplyingPenalty() const { return _penalty.active; }
  // How often the round has run out of its limit.
  int ReviveTimes() const { return _reviveTimes; }
  // The coins the next continue costs: the price grows with each time the limit ran out.
  int ContinuePrice() const;
  // How many of the level's three score thresholds the score reaches; 0 until the round is won.
  int Stars() const;
  static int StarsFor(const Level& level, int score);
  // The cells of the hint that shows, empty when none does.
  const std::vector<int>& Hint() const { return _hint; }
  // Falls and collections still to come from moves made (the board is at rest when there are none).
  int PendingGravity() const { return _pendingGravity; }
  // Nothing of the round is still to come by itself but the clock (no falls, penalty, award or
  // regeneration pending).
  bool Settled() const;
  // The game generator, as it stands: a replay of the level goes on with it.
  const Engine::Random& Generator() const { return _game; }

 private:
  enum class Step : uint8_t {
    GravityPass,
    Collect,
    Countdown,
    Penalty,
    AwardPraise,
    AwardBegin,
    AwardPlace,
    AwardDetonate,
    Regenerate
  };
  struct Timer {
    int64_t due;
    int64_t made;
    uint64_t routine;
    Step step;
  };
  struct Penalty {
    bool active = false;
    int steps = 0;
    uint64_t routine = 0;
  };

  // Why a press on the cell cannot be taken now, or None.
  Refusal CellRefusal(int cell) const;
  void Wait(uint64_t routine, Step step, double seconds);
  void Cancel(uint64_t routine);
  void RunDue(RoundEvents& events);
  void Run(const Timer& timer, RoundEvents& events);
  void Idle(RoundEvents& events);

  void SetPhase(RoundPhase phase, RoundEvents& events);
  void SetLimit(int limit, bool countdown, RoundEvents& events);
  void StartGravity();
  void StartCountdown(RoundEvents& events);
  void CountdownStep(uint64_t routine, RoundEvents& events);
  void StopCountdown();
  void ApplyPenalty(RoundEvents& events);
  void PenaltyStep(RoundEvents& events);
  void CheckEndGame(bool fromCountdown, RoundEvents& events);
  void AwardPlace(uint64_t routine, RoundEvents& events);
  void AwardDetonate(uint64_t routine, RoundEvents& events);
  void ClearHint(RoundEvents& events);

  BoardModel _board;
  Engine::Random _game;
  RoundPhase _phase = RoundPhase::BeforeStart;
  int _limit = 0;
  int _reviveTimes = 0;
  int64_t _frame = 0;
  uint64_t _nextRoutine = 1;
  std::vector<Timer> _timers;
  uint64_t _countdown = 0;
  Penalty _penalty;
  int _pendingGravity = 0;
  float _idleTime = 0;
  bool _hintShown = false;
  std::vector<int> _hint;
};

}  // namespace Brixel::Game::Common
