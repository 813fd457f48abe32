// The round's moves and its clock: each timed step waits whole frames, and steps due in the same frame run
// in the order they were due, then in the order their sequences began, as the game's routines do.
#include "board/Round.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Brixel::Game::Common {

std::string_view ToString(RoundPhase phase) {
  switch (phase) {
    case RoundPhase::BeforeStart:
      return "BeforeStart";
    case RoundPhase::InPlay:
      return "InPlay";
    case RoundPhase::Awarding:
      return "Awarding";
    case RoundPhase::Won:
      return "Won";
    case RoundPhase::OutOfLimit:
      return "OutOfLimit";
    case RoundPhase::Continued:
      return "Continued";
    case RoundPhase::GivenUp:
      return "GivenUp";
  }
  return "?";
}

std::string_view ToString(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "taken";
    case Refusal::NotInPlay:
      return "the round is not in play";
    case Refusal::LimitUsedUp:
      return "no move is left";
    case Refusal::OffBoard:
      return "the cell is off the board";
    case Refusal::NotTappable:
      return "nothing in the cell can be tapped";
    case Refusal::Chained:
      return "a chain holds the cell";
    case Refusal::IsBooster:
      return "the cell holds a booster";
    case Refusal::NotOutOfLimit:
      return "the round has not run out of its limit";
  }
  return "?";
}

namespace {

// Frames a wait takes: a wait resumes on the first frame at which its time has passed.
int64_t FramesOf(double seconds) {
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds / Round::kFrame - 1e-6)));
}

RoundEvent EventOf(RoundEvent::Type type) {
  RoundEvent event;
  event.type = type;
  return event;
}

}  // namespace

Round::Round(const Level& level, const GameConfiguration& config, Engine::Random game)
    : _board(level, config, game), _game(game) {}

int Round::StarsFor(const Level& level, int score) {
  return (score >= level.score1) + (score >= level.score2) + (score >= level.score3);
}

int Round::Stars() const {
  return _phase == RoundPhase::Won ? StarsFor(level(), _board.gameState.score) : 0;
}

int Round::ContinuePrice() const {
  const auto& config = Config();
  return std::max(1, _reviveTimes) * (TimeLevel() ? config.extraTimeCost : config.extraMovesCost);
}

bool Round::Settled() const {
  return std::all_of(_timers.begin(), _timers.end(),
                     [this](const Timer& t) { return t.routine == _countdown; });
}

// ---- Phase and limit ----

void Round::SetPhase(RoundPhase phase, RoundEvents& events) {
  _phase = phase;
  RoundEvent event = EventOf(RoundEvent::Type::Phase);
  event.phase = phase;
  events.push_back(std::move(event));
}

void Round::SetLimit(int limit, bool countdown, RoundEvents& events) {
  _limit = limit;
  RoundEvent event = EventOf(RoundEvent::Type::Limit);
  event.limit = limit;
  event.countdown = countdown;
  events.push_back(std::move(event));
}

// ---- Moves ----

MoveOutcome Round::Start() {
  MoveOutcome out;
  if (_phase != RoundPhase::BeforeStart) {
    out.refusal = Refusal::NotInPlay;
    return out;
  }
  SetPhase(RoundPhase::InPlay, out.events);
  SetLimit(level().limit, false, out.events);
  if (TimeLevel()) StartCountdown(out.events);
  return out;
}

Refusal Round::CellRefusal(int cell) const {
  if (!InPlay()) return Refusal::NotInPlay;
  if (cell < 0 || cell >= static_cast<int>(_board.cells.size())) return Refusal::OffBoard;
  const Cell& c = _board.at(cell);
  if (!c.tile.IsTappable()) return Refusal::NotTappable;
  // A chain holds its tile: the press does nothing, and costs nothing.
  if (c.HasUnhittableBlocker()) return Refusal::Chained;
  return Refusal::None;
}

MoveOutcome Round::Tap(int cell) {
  MoveOutcome out;
  // A tap is a press: the hint goes, the idle clock starts again.
  ClearHint(out.events);
  out.refusal = CellRefusal(cell);
  // The last move is still falling: no further move once the limit is used up.
  if (out.refusal == Refusal::None && _limit <= 0) out.refusal = Refusal::LimitUsedUp;
  if (!out.Taken()) return out;
  RoundEvent event = EventOf(RoundEvent::Type::Turn);
  event.cell = cell;
  event.turn = _board.Tap(cell, _game);
  const bool noMatch = event.turn.kind == TurnResult::Kind::NoMatch;
  out.events.push_back(std::move(event));
  if (noMatch) {
    ApplyPenalty(out.events);
    return out;
  }
  if (!TimeLevel()) SetLimit(std::max(_limit - 1, 0), false, out.events);
  StartGravity();
  return out;
}

MoveOutcome Round::PlaceBooster(BoosterType type, int cell) {
  MoveOutcome out;
  ClearHint(out.events);
  // Boosters go where a tap could go, but not on a booster.
  out.refusal = CellRefusal(cell);
  if (out.Taken() && _board.at(cell).tile.IsBooster()) out.refusal = Refusal::IsBooster;
  if (!out.Taken()) return out;
  RoundEvent event = EventOf(RoundEvent::Type::BoosterPlaced);
  event.cell = cell;
  event.tile = Tile::Of(_board.CreateBooster(type, cell, true, _game));
  out.events.push_back(std::move(event));
  return out;
}

MoveOutcome Round::Continue() {
  MoveOutcome out;
  if (_phase != RoundPhase::OutOfLimit) {
    out.refusal = Refusal::NotOutOfLimit;
    return out;
  }
  SetPhase(RoundPhase::Continued, out.events);
  const auto& config = Config();
  // The limit is set, not added to: it was 0.
  SetLimit(TimeLevel() ? config.numExtraTime : config.numExtraMoves, false, out.events);
  if (TimeLevel()) StartCountdown(out.events);
  return out;
}

MoveOutcome Round::GiveUp() {
  MoveOutcome out;
  if (!Undecided()) {
    out.refusal = Refusal::NotInPlay;
    return out;
  }
  StopCountdown();
  SetPhase(RoundPhase::GivenUp, out.events);
  return out;
}

RoundEvents Round::Press() {
  RoundEvents events;
  ClearHint(events);
  return events;
}

RoundEvents Round::SkipAward() {
  RoundEvents events;
  // The award's steps are a few seconds of game time at most; the bound only guards a broken level.
  for (int64_t frame = 0; Awarding() && frame < FramesOf(600); ++frame) {
    RoundEvents step = AdvanceFrames(1, false);
    std::move(step.begin(), step.end(), std::back_inserter(events));
  }
  return events;
}

void Round::ClearHint(RoundEvents& events) {
  _idleTime = 0;
  if (!_hintShown) return;
  _hintShown = false;
  _hint.clear();
  events.push_back(EventOf(RoundEvent::Type::HintCleared));
}

// ---- The clock ----

void Round::Wait(uint64_t routine, Step step, double seconds) {
  _timers.push_back({_frame + FramesOf(seconds), _frame, routine, step});
}

void Round::Cancel(uint64_t routine) {
  std::erase_if(_timers, [routine](const Timer& t) { return t.routine == routine; });
}

RoundEvents Round::Advance(double seconds, bool idle) {
  return AdvanceFrames(seconds > 0 ? static_cast<int64_t>(std::ceil(seconds / kFrame - 1e-6)) : 0, idle);
}

RoundEvents Round::AdvanceFrames(int64_t frames, bool idle) {
  RoundEvents events;
  for (int64_t i = 0; i < frames; ++i) {
    RunDue(events);
    ++_frame;
    if (idle) Idle(events);
  }
  return events;
}

void Round::RunDue(RoundEvents& events) {
  // What was made in this frame waits for a later one.
  std::vector<Timer> due;
  for (const Timer& t : _timers)
    if (t.made < _frame && t.due <= _frame) due.push_back(t);
  if (due.empty()) return;
  std::erase_if(_timers, [this](const Timer& t) { return t.made < _frame && t.due <= _frame; });
  std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.routine < b.routine;
  });
  for (const Timer& t : due) {
    // A step ended by an earlier one of this frame (a countdown the end check stopped) does not run.
    if (t.step == Step::Countdown && t.routine != _countdown) continue;
    if (t.step == Step::Penalty && t.routine != _penalty.routine) continue;
    Run(t, events);
  }
}

void Round::Run(const Timer& timer, RoundEvents& events) {
  switch (timer.step) {
    case Step::GravityPass: {
      RoundEvent event = EventOf(RoundEvent::Type::Gravity);
      event.board = _board.ApplyGravity(_game);
      events.push_back(std::move(event));
      Wait(timer.routine, Step::Collect, kCollectablesDelay);
      break;
    }
    case Step::Collect: {
      --_pendingGravity;
      RoundEvent event = EventOf(RoundEvent::Type::Collected);
      event.board = _board.CheckForCollectables();
      if (!event.board.empty()) {
        events.push_back(std::move(event));
        StartGravity();
      }
      CheckEndGame(false, events);
      break;
    }
    case Step::Countdown:
      CountdownStep(timer.routine, events);
      break;
    case Step::Penalty:
      PenaltyStep(events);
      break;
    case Step::AwardPraise:
      events.push_back(EventOf(RoundEvent::Type::AwardStarted));
      Wait(timer.routine, Step::AwardBegin, kAwardPraiseTime);
      break;
    case Step::AwardBegin:
      // From here on boosters in an area are destroyed like any tile instead of going off.
      _board.awardingBoosters = true;
      AwardPlace(timer.routine, events);
      break;
    case Step::AwardPlace:
      AwardPlace(timer.routine, events);
      break;
    case Step::AwardDetonate:
      AwardDetonate(timer.routine, events);
      break;
    case Step::Regenerate: {
      RoundEvent event = EventOf(RoundEvent::Type::Regenerated);
      event.board = _board.RegenerateBlocks(_game);
      events.push_back(std::move(event));
      break;
    }
  }
}

void Round::Idle(RoundEvents& events) {
  if (!InPlay()) return;
  _idleTime += static_cast<float>(kFrame);
  if (_idleTime < kTimeBetweenMatchSuggestions) return;
  _idleTime = 0;
  if (_hintShown) return;
  _hint = _board.FindHint(_game);
  if (_hint.empty()) {
    events.push_back(EventOf(RoundEvent::Type::RegenerationStarted));
    Wait(_nextRoutine++, Step::Regenerate, kRegenerationDelay);
    return;
  }
  _hintShown = true;
  RoundEvent event = EventOf(RoundEvent::Type::HintShown);
  event.cells = _hint;
  events.push_back(std::move(event));
}

// ---- Falls ----

void Round::StartGravity() {
  ++_pendingGravity;
  Wait(_nextRoutine++, Step::GravityPass, kGravityDelay);
}

// ---- Countdown and penalty ----

void Round::StartCountdown(RoundEvents& events) {
  StopCountdown();
  _countdown = _nextRoutine++;
  // The first second goes at once: a 60-second level shows 00:59 from its first frame.
  CountdownStep(_countdown, events);
}

void Round::StopCountdown() {
  if (_countdown) Cancel(_countdown);
  _countdown = 0;
}

void Round::CountdownStep(uint64_t routine, RoundEvents& events) {
  if (_limit <= 0) {
    _countdown = 0;
    CheckEndGame(true, events);
    return;
  }
  SetLimit(_limit - 1, true, events);
  Wait(routine, Step::Countdown, kCountdownStep);
}

void Round::ApplyPenalty(RoundEvents& events) {
  const int penalty = level().penalty;
  if (_penalty.active || penalty <= 0) return;
  // The steps are counted, not aimed at a value: moves made meanwhile cost their own move on top. A time
  // level's restarted countdown takes the last second at once.
  _penalty = {true, penalty - (TimeLevel() ? 1 : 0), _nextRoutine++};
  if (TimeLevel()) StopCountdown();
  PenaltyStep(events);
}

void Round::PenaltyStep(RoundEvents& events) {
  if (_limit <= 0 || _penalty.steps <= 0) {
    _penalty = {};
    if (!Finished()) {
      if (TimeLevel())
        StartCountdown(events);
      else if (_limit <= 0)
        // A penalty that took the last move ends the round; the falls still to come decide first.
        CheckEndGame(false, events);
    }
    return;
  }
  --_penalty.steps;
  SetLimit(_limit - 1, false, events);
  Wait(_penalty.routine, Step::Penalty, kPenaltyStep);
}

// ---- The end ----

void Round::CheckEndGame(bool fromCountdown, RoundEvents& events) {
  if (!InPlay()) return;
  // Goals are tested before the limit: the move that uses the last one can still win.
  if (_board.AllGoalsComplete()) {
    StopCountdown();
    if (!TimeLevel() && level().awardBoostersWithRemainingMoves && _limit >= 1) {
      SetPhase(RoundPhase::Awarding, events);
      Wait(_nextRoutine++, Step::AwardPraise, kAwardStartDelay);
    } else {
      SetPhase(RoundPhase::Won, events);
    }
    return;
  }
  if (_limit > 0) return;
  // Out of moves only once the last move's falls are in: they may still bring the goal in. A time level's
  // clock decides at once.
  if (!fromCountdown && !TimeLevel() && (_pendingGravity > 0 || _penalty.active)) return;
  StopCountdown();
  ++_reviveTimes;
  SetPhase(RoundPhase::OutOfLimit, events);
}

// ---- The award of leftover moves ----

void Round::AwardPlace(uint64_t routine, RoundEvents& events) {
  if (_limit > 0) {
    // No cell left for a booster: the moves left go unused and the detonations follow.
    if (const std::optional<int> cell = _board.PickAwardCell(_game)) {
      RoundEvent event = EventOf(RoundEvent::Type::AwardBooster);
      event.cell = *cell;
      _board.cells[static_cast<size_t>(*cell)].tile = Tile::None();
      event.tile = Tile::Of(_board.CreateBooster(level().awardedBoosterType, *cell, false, _game));
      events.push_back(std::move(event));
      SetLimit(_limit - 1, false, events);
      Wait(routine, Step::AwardPlace, kAwardStep);
      return;
    }
  }
  AwardDetonate(routine, events);
}

void Round::AwardDetonate(uint64_t routine, RoundEvents& events) {
  const auto& cells = _board.cells;
  const auto next =
      std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.tile.IsBooster(); });
  if (next == cells.end()) {
    SetPhase(RoundPhase::Won, events);
    return;
  }
  RoundEvent event = EventOf(RoundEvent::Type::AwardDetonation);
  event.cell = static_cast<int>(next - cells.begin());
  event.turn = _board.DestroyBooster(event.cell, _game);
  events.push_back(std::move(event));
  StartGravity();
  Wait(routine, Step::AwardDetonate, kDetonationStep);
}

}  // namespace Brixel::Game::Common
