// The round's rules on small boards: taps and their refusals, moves, the clock and penalties, the end check,
// the award of leftover moves, continues, stars, hints and regeneration, in-game boosters and determinism.
// A move is made between two frames; the frame after it is the move's own, so a step due n frames after a
// move comes in the (n + 1)-th frame advanced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/Round.h"

namespace BrixelTest {
namespace {

using Brixel::Game::Common::BoardEvent;
using Brixel::Game::Common::GameConfiguration;
using Brixel::Game::Common::Refusal;
using Brixel::Game::Common::Round;
using Brixel::Game::Common::RoundEvent;
using Brixel::Game::Common::RoundEvents;
using Brixel::Game::Common::RoundPhase;
using Brixel::Game::Common::Tile;
using Brixel::Game::Common::TurnResult;
using Rows = std::vector<std::string>;
using Type = RoundEvent::Type;

// Frames of the timed steps, as the round counts them.
constexpr int64_t kGravity = 6;      // 0.1 s after a move
// Thirty frames after the gravity pass the collectables are counted and the end is checked, so a
// move is decided in frame 1 + 6 + 30 = 37 after it.
constexpr int64_t kCollect = 30;     // 0.5 s after the gravity pass
// A step due one second after a call comes in frame 61, not 60, because the call's own frame is
// counted too.
constexpr int64_t kSecond = 60;      // a countdown step
constexpr int64_t kPenaltyStep = 6;  // 0.1 s
constexpr int64_t kIdleHint = 300;   // 5 s
// The frame of a move's end check, the move's own frame counted.
constexpr int64_t kEndCheck = 1 + kGravity + kCollect;

// The two prices differ on purpose of telling them apart: ContinuePrice must give 100 on a moves
// level and 90 on a time level, so a mix-up between them shows.
GameConfiguration Config() {
  GameConfiguration config = ConfigurationForRules();
  config.extraMovesCost = 100;
  config.extraTimeCost = 90;
  return config;
}

// Tests change limitType, goals or awardBoosters on the layout returned here before they make a
// round of it.
LevelLayout Layout(const Rows& rows, int limit = 10, int penalty = 0) {
  LevelLayout def;
  def.rows = rows;
  def.limit = limit;
  def.penalty = penalty;
  return def;
}

// Takes the layout by value, so the caller's copy keeps its goals. The given goal replaces the
// goals that were there; it is not added to them.
LevelLayout WithGoal(LevelLayout def, const std::string& goal) {
  def.goals = goal;
  return def;
}

// The pair of Block1 at (0, 0)-(1, 0) in kPairs meets this goal with one tap, which lets a test
// win with its first move. The win itself still waits for the end check.
const char* const kCollectTwoBlock1 =
    R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 2})";

// The round is built but not begun: until Start it refuses taps, boosters and giving up with
// NotInPlay. The fixed seed keeps a test's refills the same in each run.
Round Made(const LevelLayout& def, uint64_t seed = 7) {
  return Round(LevelOf(def), Config(), Brixel::Engine::Random(seed));
}

// Start's events are dropped here, so a test that needs them calls Made and Start itself. On a
// time level Start has already taken one second: a limit of 20 reads 19 in the returned round. The
// check is an EXPECT because an ASSERT can't be used in a function that returns a value.
Round Started(const LevelLayout& def, uint64_t seed = 7) {
  Round round = Made(def, seed);
  EXPECT_TRUE(round.Start().Taken());
  return round;
}

// Cells are numbered row by row from the top left, so (0, 1) on a board three cells wide is cell
// 3.
int At(const Round& round, int x, int y) {
  return round.Board().Index(x, y);
}

// An event with the frame it came in, counted from 1 after the last move.
struct Timed {
  int64_t frame;
  RoundEvent event;
};

// Advances one frame at a time, so that each event can be stamped with the frame it came in. The
// count starts at 1 with each call, not with the round: after 37 frames advanced elsewhere, the
// next frame is 1 again. The round is left at the end of the watched time.
std::vector<Timed> Watch(Round& round, int64_t frames, bool idle = true) {
  std::vector<Timed> out;
  for (int64_t f = 1; f <= frames; ++f)
    for (RoundEvent& e : round.AdvanceFrames(1, idle)) out.push_back({f, std::move(e)});
  return out;
}

// Frames stay in the order of the events, and two events of the type in one frame give that frame
// twice, so the size of the result is the number of events.
std::vector<int64_t> FramesOf(const std::vector<Timed>& events, Type type) {
  std::vector<int64_t> frames;
  for (const Timed& t : events)
    if (t.event.type == type) frames.push_back(t.frame);
  return frames;
}

// (frame, limit) of every change of the limit.
std::vector<std::pair<int64_t, int>> Limits(const std::vector<Timed>& events) {
  std::vector<std::pair<int64_t, int>> limits;
  for (const Timed& t : events)
    if (t.event.type == Type::Limit) limits.emplace_back(t.frame, t.event.limit);
  return limits;
}

// For the events a single call such as Start or Tap returns, where no frame has passed and only
// the order of the limits matters.
std::vector<int> LimitsIn(const RoundEvents& events) {
  std::vector<int> limits;
  for (const RoundEvent& e : events)
    if (e.type == Type::Limit) limits.push_back(e.limit);
  return limits;
}

// The frame (from 1) in which the round's phase became phase, or -1 within frames.
int64_t FrameOfPhase(Round& round, RoundPhase phase, int64_t frames, bool idle = true) {
  // The phase is read after each frame, so a round that is already in the phase gives 1, never 0.
  // On success the round stops in the frame found, and later checks see the state of exactly that
  // moment.
  for (int64_t f = 1; f <= frames; ++f) {
    round.AdvanceFrames(1, idle);
    if (round.Phase() == phase) return f;
  }
  return -1;
}

// ---- Taps ----

// A pair of 1, a lone 2 and 3, a line bomb, a chained 5 beside a free one and an Empty marker.
const Rows kTapBoard = {"1 1 2",  //
                        "3 H 4",  //
                        "5/C 5 E"};

// Each press gets a fresh round, so no case depends on the falls or the limit left by another. The
// free 5 at (1, 2) forms a group with the chained 5 beside it, while a press on the chained one
// itself is refused.
TEST(RoundTaps, WhatAPressOnEachCellDoes) {
  struct Case {
    const char* name;
    int x, y;
    Refusal refusal;
    TurnResult::Kind kind;  // of a taken tap
    int limit;
    // Gravity passes still to come: a taken move queues one, while a lone block removes nothing
    // and queues none.
    int pendingGravity;
  };
  const std::vector<Case> cases = {
      {"a pair: one move, its falls to come", 0, 0, Refusal::None, TurnResult::Kind::Group, 9, 1},
      {"a booster: one move", 1, 1, Refusal::None, TurnResult::Kind::Booster, 9, 1},
      {"a group through a chained member", 1, 2, Refusal::None, TurnResult::Kind::Group, 9, 1},
      {"a lone block: no move, nothing falls", 2, 0, Refusal::None, TurnResult::Kind::NoMatch, 10, 0},
      {"a chained block", 0, 2, Refusal::Chained, TurnResult::Kind::Ignored, 10, 0},
      {"an Empty marker", 2, 2, Refusal::NotTappable, TurnResult::Kind::Ignored, 10, 0},
  };
  for (const Case& c : cases) {
    Round round = Started(Layout(kTapBoard));
    // A round is a plain value, so a copy serves as a snapshot to compare the board with after the
    // tap.
    const Round before = round;
    const auto outcome = round.Tap(At(round, c.x, c.y));
    EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
    EXPECT_EQ(round.Limit(), c.limit) << c.name;
    EXPECT_EQ(round.PendingGravity(), c.pendingGravity) << c.name;
    if (c.refusal != Refusal::None) {
      EXPECT_TRUE(outcome.events.empty()) << c.name;
      EXPECT_TRUE(round.Board() == before.Board()) << c.name << ": a refused tap changes nothing";
      continue;
    }
    // The turn's own event comes first in the list. The check for an empty list must stop the test
    // here, since the next lines read element 0.
    ASSERT_FALSE(outcome.events.empty()) << c.name;
    EXPECT_EQ(outcome.events[0].type, Type::Turn) << c.name;
    EXPECT_EQ(outcome.events[0].turn.kind, c.kind) << c.name;
  }
  Round round = Started(Layout(kTapBoard));
  // The board has 3 x 3 cells, numbered 0 to 8, so -1 and 9 are the nearest numbers outside it on
  // either side.
  EXPECT_EQ(round.Tap(-1).refusal, Refusal::OffBoard);
  EXPECT_EQ(round.Tap(9).refusal, Refusal::OffBoard);
}

// A moves level of pairs: (0, 0)-(1, 0), (0, 1)-(0, 2) and (2, 1)-(2, 2).
const Rows kPairs = {"1 1 2",  //
                     "3 4 5",  //
                     "3 4 5"};

// Each case brings a started round into a state that takes no taps, then presses a pair that would
// be a good move in play. The refusal therefore comes from the round's state and not from the
// cell.
TEST(RoundTaps, RefusedOutsidePlayWithTheirReason) {
  struct Case {
    const char* name;
    LevelLayout level;
    std::function<void(Round&)> setUp;  // from a started round
    Refusal tap;
  };
  // With a limit of 1 the winning tap also uses the last move, so meeting the goal must count
  // before running out.
  LevelLayout winning = WithGoal(Layout(kPairs, 1), kCollectTwoBlock1);
  // Three moves less the winning one leave two, so the round goes into the award instead of
  // straight to the win.
  LevelLayout awarding = WithGoal(Layout(kPairs, 3), kCollectTwoBlock1);
  awarding.awardBoosters = true;
  // Start takes the first of the two seconds and frame 61 takes the other. The round runs out only
  // in frame 121, so right after frame 61 it is still in play with nothing left, which gives
  // LimitUsedUp and not NotInPlay.
  LevelLayout time = Layout(kPairs, 2);
  time.limitType = "Time";
  const std::vector<Case> cases = {
      {"given up", Layout(kPairs), [](Round& r) { r.GiveUp(); }, Refusal::NotInPlay},
      {"out of moves", Layout(kPairs, 1),
       [](Round& r) {
         r.Tap(At(r, 0, 0));
         r.AdvanceFrames(kEndCheck);
       },
       Refusal::NotInPlay},
      {"won", winning,
       [](Round& r) {
         r.Tap(At(r, 0, 0));
         r.AdvanceFrames(kEndCheck);
       },
       Refusal::NotInPlay},
      {"during the award", awarding,
       [](Round& r) {
         r.Tap(At(r, 0, 0));
         // The award phase begins with the end check, but its first event comes 60 frames later.
         // Five frames in, no booster has been placed yet and taps must be refused all the same.
         r.AdvanceFrames(kEndCheck + 5);
       },
       Refusal::NotInPlay},
      {"the last move still falling", Layout(kPairs, 1), [](Round& r) { r.Tap(At(r, 0, 0)); },
       Refusal::LimitUsedUp},
      {"a time level at 00:00", time, [](Round& r) { r.AdvanceFrames(kSecond + 1); }, Refusal::LimitUsedUp},
  };
  for (const Case& c : cases) {
    Round round = Started(c.level);
    c.setUp(round);
    // The snapshot is taken after the set-up, so that only changes made by the refused tap can
    // show.
    const Round before = round;
    const auto tap = round.Tap(At(round, 0, 1));
    EXPECT_EQ(tap.refusal, c.tap) << c.name;
    EXPECT_TRUE(round.Board() == before.Board()) << c.name;
    EXPECT_EQ(round.State().score, before.State().score) << c.name;
    EXPECT_EQ(round.Limit(), before.Limit()) << c.name;
    EXPECT_EQ(round.Phase(), before.Phase()) << c.name;
  }

  // These calls run in order on one round: the refused ones before Start must leave it able to
  // start. Continue is refused for its own reason both before the start and in play, since it
  // depends on having run out and not on being in play.
  Round unstarted = Made(Layout(kPairs));
  EXPECT_EQ(unstarted.Tap(0).refusal, Refusal::NotInPlay) << "before the start";
  EXPECT_EQ(unstarted.PlaceBooster(BoosterType::Dynamite, 0).refusal, Refusal::NotInPlay);
  EXPECT_EQ(unstarted.GiveUp().refusal, Refusal::NotInPlay);
  EXPECT_EQ(unstarted.Continue().refusal, Refusal::NotOutOfLimit);
  EXPECT_TRUE(unstarted.Start().Taken());
  EXPECT_EQ(unstarted.Start().refusal, Refusal::NotInPlay) << "a round starts once";
  EXPECT_EQ(unstarted.Continue().refusal, Refusal::NotOutOfLimit) << "in play";
}

TEST(RoundTaps, ATapWithTheLimitUsedUpLeavesTheGroupAndEndsAsTheLastMoveDecides) {
  Round round = Started(Layout(kPairs, 1));
  ASSERT_TRUE(round.Tap(At(round, 0, 0)).Taken());
  // Six frames are one short of the gravity pass, which comes in frame 7, so the tap below meets a
  // round whose last move is still falling.
  round.AdvanceFrames(kGravity);  // the pass has not come yet
  const int score = round.State().score;
  EXPECT_EQ(round.Tap(At(round, 0, 1)).refusal, Refusal::LimitUsedUp);
  EXPECT_EQ(round.State().score, score);
  EXPECT_TRUE(round.Board().at(At(round, 0, 1)).tile.IsBlock(BlockType::Block3)) << "the pair stays";
  // This makes 6 + 37 = 43 frames since the last taken move, past its end check in frame 37. The
  // refused tap in between must not keep the round from ending.
  round.AdvanceFrames(kEndCheck);
  EXPECT_EQ(round.Phase(), RoundPhase::OutOfLimit);
}

TEST(RoundMoves, OnATimeLevelTapsCostNoTimeAndTheLimitIsTheClocks) {
  LevelLayout def = Layout(kPairs, 20);
  def.limitType = "Time";
  Round round = Started(def);
  // Start took the first of the 20 seconds, so 19 is the value that the tap must leave alone.
  EXPECT_EQ(round.Limit(), 19);
  EXPECT_TRUE(LimitsIn(round.Tap(At(round, 0, 0)).events).empty());
  EXPECT_EQ(round.Limit(), 19);
}

// ---- The clock ----

TEST(RoundClock, TheCountdownTakesItsFirstSecondAtOnceAndShowsZeroForASecond) {
  LevelLayout def = Layout(kPairs, 3);
  def.limitType = "Time";
  Round round = Made(def);
  const auto start = round.Start();
  EXPECT_EQ(LimitsIn(start.events), (std::vector<int>{3, 2})) << "the level's limit, then its first second";
  // Start leaves 2 on the clock. Frame 61 shows 1, frame 121 shows 0 and frame 181, the last one
  // watched, ends the round. Zero is thus shown for 60 frames before the phase changes.
  const auto events = Watch(round, 3 * kSecond + 1);
  EXPECT_EQ(Limits(events), (std::vector<std::pair<int64_t, int>>{{kSecond + 1, 1}, {2 * kSecond + 1, 0}}));
  EXPECT_EQ(FramesOf(events, Type::Phase), (std::vector<int64_t>{3 * kSecond + 1})) << "00:00 for a second";
  EXPECT_EQ(round.Phase(), RoundPhase::OutOfLimit);
  for (const Timed& t : events) {
    // No tap or penalty happens here, so each limit change is the clock's and must carry the
    // countdown flag.
    if (t.event.type == Type::Limit) {
      EXPECT_TRUE(t.event.countdown);
    }
  }
}

TEST(RoundClock, TheClockStandsStillOnceTheRoundIsDecided) {
  LevelLayout def = WithGoal(Layout(kPairs, 30), kCollectTwoBlock1);
  def.limitType = "Time";
  Round round = Started(def);
  round.Tap(At(round, 0, 0));
  round.AdvanceFrames(kEndCheck);
  ASSERT_EQ(round.Phase(), RoundPhase::Won);
  const int limit = round.Limit();
  // A running clock would take five more seconds in this time, so an empty list shows that the win
  // has stopped it.
  EXPECT_TRUE(Limits(Watch(round, 5 * kSecond)).empty());
  EXPECT_EQ(round.Limit(), limit);
}

// ---- Penalties ----

// A lone 2 in the corner and two pairs beside it: (1, 0)-(2, 0) and (1, 1)-(2, 1).
const Rows kPenaltyBoard = {"2 1 1",  //
                            "3 4 4",  //
                            "5 6 7"};

// A penalty includes the unit taken by the tap itself: a penalty of 3 on 10 moves gives 9 at once,
// 8 in frame 7 and 7 in frame 13. Each case checks these steps, the frame in which the penalty
// stops applying and that the round goes on.
TEST(RoundPenalty, StepsComeATenthOfASecondApartAndTakeExactlyThePenalty) {
  struct Case {
    const char* name;
    const char* limitType;
    int limit, penalty;
    std::vector<int> atOnce;                     // the limits the lone tap itself sets
    std::vector<std::pair<int64_t, int>> later;  // then (frame, limit) within two seconds
    int64_t penaltyEnds;                         // the first frame without the penalty
  };
  // On the moves level the third step also lasts its 6 frames, so the penalty ends in frame 19,
  // after the limit has stopped changing. On the time level Start leaves 19 and the tap 18; the
  // countdown takes over in frame 13 with the step to 16, which ends the penalty there, and the
  // next second goes in frame 73.
  const std::vector<Case> cases = {
      {"moves",
       "Moves",
       10,
       3,
       {9},
       {{1 + kPenaltyStep, 8}, {1 + 2 * kPenaltyStep, 7}},
       1 + 3 * kPenaltyStep},
      {"no penalty", "Moves", 8, 0, {}, {}, 0},
      // On a time level the restarted countdown takes the last second at once, then steps every second.
      {"time",
       "Time",
       20,
       3,
       {18},
       {{1 + kPenaltyStep, 17}, {1 + 2 * kPenaltyStep, 16}, {1 + 2 * kPenaltyStep + kSecond, 15}},
       1 + 2 * kPenaltyStep},
  };
  for (const Case& c : cases) {
    LevelLayout def = Layout(kPenaltyBoard, c.limit, c.penalty);
    def.limitType = c.limitType;
    Round round = Started(def);
    const auto tap = round.Tap(At(round, 0, 0));
    EXPECT_EQ(tap.events[0].turn.kind, TurnResult::Kind::NoMatch) << c.name;
    EXPECT_EQ(LimitsIn(tap.events), c.atOnce) << c.name;
    if (c.penaltyEnds > 0) {
      // The penalty's end is looked for on a copy. The round itself must stay at the tap, because
      // Watch below counts its frames from there.
      Round ends = round;
      ends.AdvanceFrames(c.penaltyEnds - 1);
      EXPECT_TRUE(ends.ApplyingPenalty()) << c.name << ": the penalty runs until its last step is over";
      ends.AdvanceFrames(1);
      EXPECT_FALSE(ends.ApplyingPenalty()) << c.name;
    } else {
      EXPECT_FALSE(round.ApplyingPenalty()) << c.name;
    }
    std::vector<std::pair<int64_t, int>> changes = Limits(Watch(round, 2 * kSecond));
    // A time level's clock goes on stepping; a moves level's limit stays.
    if (std::string(c.limitType) == "Time" && changes.size() > c.later.size()) changes.resize(c.later.size());
    EXPECT_EQ(changes, c.later) << c.name;
    EXPECT_EQ(round.Phase(), RoundPhase::InPlay) << c.name;
  }
}

// Penalty steps and moves take from the same limit and must not swallow each other. With a penalty
// of 2 and two pairs, 10 goes down by 2 and by 2 to 6, whatever order the steps come in.
TEST(RoundPenalty, MovesMadeDuringThePenaltyCostTheirOwnMoveOnTop) {
  struct Case {
    int penalty;
    int pairs;  // tapped one frame apart, right after the lone block
    int left;
  };
  for (const Case& c : std::vector<Case>{{2, 2, 10 - 2 - 2}, {3, 1, 10 - 3 - 1}, {1, 2, 10 - 1 - 2}}) {
    const std::string name =
        "penalty " + std::to_string(c.penalty) + ", " + std::to_string(c.pairs) + " pairs";
    Round round = Started(Layout(kPenaltyBoard, 10, c.penalty));
    round.Tap(At(round, 0, 0));
    for (int pair = 0; pair < c.pairs; ++pair) {
      round.AdvanceFrames(1);
      // The number of the pair is also its row: the pairs start at (1, 0) and (1, 1). Taps one
      // frame apart fall between penalty steps, which are 6 frames apart.
      ASSERT_TRUE(round.Tap(At(round, 1, pair)).Taken()) << name;
    }
    // Three seconds are long enough for the longest penalty and for the end checks of all the
    // pairs, so the limit read below is final.
    round.Advance(3.0);
    EXPECT_EQ(round.Limit(), c.left) << name;
    EXPECT_EQ(round.Phase(), RoundPhase::InPlay) << name;
    EXPECT_FALSE(round.ApplyingPenalty()) << name;
  }
}

TEST(RoundPenalty, APenaltyThatTakesTheLastMoveEndsTheRoundOnceTheFallsAreDone) {
  // Alone: out of moves when the step that finds no move left comes.
  Round alone = Started(Layout(kPenaltyBoard, 2, 3));
  // Of the penalty of 3 only two moves can be paid: the tap takes 2 to 1 and frame 7 takes 1 to 0.
  // The step in frame 13 finds nothing to take and ends the round, and the limit stays at 0
  // instead of going below it.
  EXPECT_EQ(LimitsIn(alone.Tap(At(alone, 0, 0)).events), (std::vector<int>{1}));
  EXPECT_EQ(FrameOfPhase(alone, RoundPhase::OutOfLimit, 2 * kSecond), 1 + 2 * kPenaltyStep);
  EXPECT_EQ(alone.Limit(), 0);
  EXPECT_EQ(alone.ReviveTimes(), 1);

  // After a pair whose falls are still to come: they decide, and they may still win.
  struct Case {
    const char* goal;
    RoundPhase end;
    int64_t decidedAt;  // from the pair
  };
  const std::vector<Case> cases = {
      {R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})", RoundPhase::OutOfLimit,
       kEndCheck},
      {kCollectTwoBlock1, RoundPhase::Won, 2 + kPenaltyStep},
  };
  // The pair leaves one move and the lone block, tapped a frame later, takes it as its penalty of
  // 1. If the goal is already met, the penalty's next step, frame 8 from the pair, decides the win
  // at once. If not, the pair's own end check in frame 37 decides.
  for (const Case& c : cases) {
    Round round = Started(WithGoal(Layout(kPenaltyBoard, 2, 1), c.goal));
    ASSERT_TRUE(round.Tap(At(round, 1, 0)).Taken());
    round.AdvanceFrames(1);
    EXPECT_EQ(LimitsIn(round.Tap(At(round, 0, 0)).events), (std::vector<int>{0})) << c.goal;
    // One frame has passed between the pair and the lone block, so a frame counted from the pair
    // is one less when counted from here: 37 becomes 36 and 8 becomes 7.
    EXPECT_EQ(FrameOfPhase(round, c.end, 2 * kSecond), c.decidedAt - 1) << c.goal;
  }
}

// ---- The end check ----

TEST(RoundEnd, TheLastMoveWinsOrRunsOutOnlyAtItsEndCheck) {
  struct Case {
    const char* goal;
    RoundPhase end;
  };
  for (const Case& c : std::vector<Case>{
           {kCollectTwoBlock1, RoundPhase::Won},
           {R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100})", RoundPhase::OutOfLimit}}) {
    // The single tap brings the limit to 0 in both cases, yet the round stays in play until frame
    // 37. FrameOfPhase gives the first frame of the new phase, so an earlier decision would fail
    // the check as well as a late one.
    Round round = Started(WithGoal(Layout(kPairs, 1), c.goal));
    round.Tap(At(round, 0, 0));
    EXPECT_EQ(round.Limit(), 0);
    EXPECT_EQ(FrameOfPhase(round, c.end, 2 * kSecond), kEndCheck) << c.goal;
    EXPECT_EQ(round.ReviveTimes(), c.end == RoundPhase::OutOfLimit ? 1 : 0) << c.goal;
  }
}

// Having no move left is not enough to end the round while falls are still to come. If the first
// move's end check decided alone, the round would be lost before the collectable reaches the
// bottom.
TEST(RoundEnd, TheLastMovesFallsDecideEvenWhenAnEarlierMovesEndCheckComesFirst) {
  // The last move (the pair of 1 under the collectable) brings the collectable down; the move before it
  // (the pair of 5) has its end check first, with no move left.
  LevelLayout def = WithGoal(
      Layout({"K1 3 4",  //
              "1 5 5",   //
              "1 3 4"},
             2),
      R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 1})");
  Round round = Started(def);
  ASSERT_TRUE(round.Tap(At(round, 1, 1)).Taken());
  // The last move comes so late that its falls follow the first move's end check.
  constexpr int64_t kLater = kEndCheck - 5;
  round.AdvanceFrames(kLater);
  ASSERT_TRUE(round.Tap(At(round, 0, 1)).Taken());
  EXPECT_EQ(round.Limit(), 0);
  round.AdvanceFrames(kEndCheck - kLater);  // past the first move's end check
  EXPECT_EQ(round.Phase(), RoundPhase::InPlay) << "the last move is still falling";
  EXPECT_EQ(round.State().collectedBlocks.at(BlockType::Collectable1), 0);
  // The last move's end check is due 37 frames after it and 5 of them have passed, so the win
  // comes 32 frames on, the same number as kLater.
  EXPECT_EQ(FrameOfPhase(round, RoundPhase::Won, kSecond), kLater);
  EXPECT_EQ(round.State().collectedBlocks.at(BlockType::Collectable1), 1);
}

// ---- The award of leftover moves ----

TEST(RoundAward, LeftoverMovesBecomeBoostersThatAllGoOffBeforeTheWin) {
  // Four moves less the winning one leave three to award. The H in the corner is a booster the
  // board had before, which must go off along with the awarded ones.
  LevelLayout def = WithGoal(Layout({"1 1 2 3",  //
                                     "4 5 6 7",  //
                                     "2 3 4 5",  //
                                     "6 7 2 H"},
                                    4),
                             kCollectTwoBlock1);
  def.awardBoosters = true;
  Round round = Started(def);
  round.Tap(At(round, 0, 0));
  round.AdvanceFrames(kEndCheck);
  ASSERT_EQ(round.Phase(), RoundPhase::Awarding);
  EXPECT_EQ(round.Stars(), 0) << "known once won";
  // Frames are counted from the end check: the award starts in frame 60, the boosters come in 150,
  // 165 and 180, and the first detonation in 195. Each booster placed takes one move off the
  // limit.
  const auto events = Watch(round, 20 * kSecond);
  const auto started = FramesOf(events, Type::AwardStarted);
  ASSERT_EQ(started, (std::vector<int64_t>{kSecond}));
  const auto placed = FramesOf(events, Type::AwardBooster);
  const int64_t first = kSecond + 90;  // the praise's 1.5 s
  EXPECT_EQ(placed, (std::vector<int64_t>{first, first + 15, first + 30}))
      << "one per move left, 0.25 s apart";
  EXPECT_EQ(Limits(events),
            (std::vector<std::pair<int64_t, int>>{{first, 2}, {first + 15, 1}, {first + 30, 0}}));
  const auto detonations = FramesOf(events, Type::AwardDetonation);
  ASSERT_FALSE(detonations.empty());
  EXPECT_EQ(detonations[0], first + 45);
  // How many detonations there are is left open; the test fixes only their spacing of 30 frames
  // and the win 30 frames after the last one.
  for (size_t i = 1; i < detonations.size(); ++i) EXPECT_EQ(detonations[i] - detonations[i - 1], 30) << i;
  EXPECT_EQ(FramesOf(events, Type::Phase), (std::vector<int64_t>{detonations.back() + 30}));
  EXPECT_EQ(round.Phase(), RoundPhase::Won);
  for (const auto& cell : round.Board().cells) EXPECT_FALSE(cell.tile.IsBooster()) << "the board's own too";
  EXPECT_EQ(round.Stars(), Round::StarsFor(round.level(), round.State().score));
}

TEST(RoundAward, NoAwardOnATimeLevelNorWithoutMovesLeft) {
  for (const bool time : {false, true}) {
    // The time level wins with seconds to spare and the moves level with its only move. Both have
    // the award switched on, and both must go straight from the end check to the win.
    LevelLayout def = WithGoal(Layout(kPairs, time ? 30 : 1), kCollectTwoBlock1);
    def.awardBoosters = true;
    if (time) def.limitType = "Time";
    Round round = Started(def);
    round.Tap(At(round, 0, 0));
    EXPECT_EQ(FrameOfPhase(round, RoundPhase::Won, kSecond), kEndCheck) << time;
  }
}

// ---- Continue and give up ----

// Taps groups, each left to settle, until no move is left.
void UseUpMoves(Round& round) {
  // A continued round counts as in play too, so this works again after each continue. The scan
  // takes the first cell that belongs to a group, so the board must hold one as long as a move is
  // left.
  while (round.InPlay() && round.Limit() > 0) {
    int cell = 0;
    while (round.Board().GetMatches(cell).empty()) ++cell;
    ASSERT_TRUE(round.Tap(cell).Taken());
    // Stops one frame before the end check. The falls are over by then, and after the last move
    // the caller sees the round run out in the next frame.
    round.AdvanceFrames(kEndCheck - 1);
  }
}

TEST(RoundContinue, TheLimitIsSetAgainAndEachContinueCostsMore) {
  struct Case {
    const char* limitType;
    int limitAfter;  // the configured 5 moves, or 15 seconds whose first goes at once
    int price;
  };
  for (const Case& c : std::vector<Case>{{"Moves", 5, 100}, {"Time", 14, 90}}) {
    LevelLayout def = Layout(kPairs, 1);
    def.limitType = c.limitType;
    Round round = Started(def);
    EXPECT_EQ(round.ContinuePrice(), c.price) << c.limitType;
    // The price grows with the number of times the round has run out: 100, 200 and 300 on the
    // moves level, 90, 180 and 270 on the time level. Before the first time it already shows the
    // base price.
    for (int times = 1; times <= 3; ++times) {
      if (std::string(c.limitType) == "Moves") UseUpMoves(round);
      // A time level runs out by waiting alone. After a continue it shows 14 and ends in frame
      // 901, well within the 20 seconds allowed here.
      ASSERT_GT(FrameOfPhase(round, RoundPhase::OutOfLimit, 20 * kSecond), 0) << c.limitType << times;
      EXPECT_EQ(round.ReviveTimes(), times) << c.limitType;
      EXPECT_EQ(round.ContinuePrice(), c.price * times) << c.limitType;
      EXPECT_TRUE(round.Continue().Taken()) << c.limitType;
      EXPECT_EQ(round.Phase(), RoundPhase::Continued);
      EXPECT_TRUE(round.InPlay());
      EXPECT_EQ(round.Limit(), c.limitAfter) << c.limitType << ": set, not added";
      EXPECT_EQ(round.Continue().refusal, Refusal::NotOutOfLimit) << "once per time out";
    }
  }
}

// Giving up is open to a round in play, out of time or continued, but not to one that is won or
// already given up. A refused call must leave the phase as it was.
TEST(RoundGiveUp, AnUndecidedRoundCanBeGivenUpAndItsClockStops) {
  struct Case {
    const char* name;
    std::function<void(Round&)> setUp;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"in play", [](Round&) {}, true},
      {"out of time", [](Round& r) { r.AdvanceFrames(5 * kSecond); }, true},
      {"continued",
       [](Round& r) {
         r.AdvanceFrames(5 * kSecond);
         r.Continue();
       },
       true},
      {"won",
       [](Round& r) {
         r.Tap(At(r, 0, 0));
         r.AdvanceFrames(kEndCheck);
       },
       false},
      {"given up", [](Round& r) { r.GiveUp(); }, false},
  };
  for (const Case& c : cases) {
    LevelLayout def = WithGoal(Layout(kPairs, 3), kCollectTwoBlock1);
    def.limitType = "Time";
    Round round = Started(def);
    c.setUp(round);
    const RoundPhase phase = round.Phase();
    EXPECT_EQ(round.GiveUp().Taken(), c.taken) << c.name;
    EXPECT_EQ(round.Phase(), c.taken ? RoundPhase::GivenUp : phase) << c.name;
    const int limit = round.Limit();
    // A running clock would take seconds in this time. The continued case matters most, since its
    // clock was started anew just before.
    round.AdvanceFrames(3 * kSecond);
    EXPECT_EQ(round.Limit(), limit) << c.name;
  }
}

// ---- Stars ----

TEST(RoundStars, EachThresholdReachedExactlyCounts) {
  LevelLayout def = Layout(kPairs);
  def.score1 = 100;
  def.score2 = 200;
  def.score3 = 300;
  const auto level = LevelOf(def);
  struct Case {
    int score, stars;
  };
  // Each threshold is tried one point below and exactly on it, so a comparison that left out the
  // exact value would fail at 100, 200 or 300.
  for (const Case& c :
       std::vector<Case>{{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {299, 2}, {300, 3}, {100000, 3}}) {
    EXPECT_EQ(Round::StarsFor(level, c.score), c.stars) << c.score;
  }

  // A round won with exactly the third threshold: the pair of Block3 scores 40.
  def = WithGoal(Layout(kPairs), R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 40})");
  def.score1 = 20;
  def.score2 = 30;
  def.score3 = 40;
  Round round = Started(def);
  round.Tap(At(round, 0, 1));
  // Stars gives 0 until the round is won, whatever the score.
  EXPECT_EQ(round.Stars(), 0) << "not won yet";
  round.AdvanceFrames(kEndCheck);
  ASSERT_EQ(round.Phase(), RoundPhase::Won);
  EXPECT_EQ(round.State().score, 40);
  EXPECT_EQ(round.Stars(), 3);
}

// ---- Hints and regeneration ----

// Two groups: the pair of 1 and the vertical pair of 4.
const Rows kHintBoard = {"1 1 2",  //
                         "3 4 3",  //
                         "2 4 1"};

TEST(RoundHints, AHintFollowsFiveIdleSecondsOfGameTime) {
  Round round = Started(Layout(kHintBoard));
  // Twice the idle time would leave room for a second hint if showing one started the idle clock
  // again by itself.
  const auto events = Watch(round, 2 * kIdleHint);
  const auto shown = FramesOf(events, Type::HintShown);
  ASSERT_EQ(shown.size(), 1u) << "one hint until a press";
  EXPECT_NEAR(static_cast<double>(shown[0]), static_cast<double>(kIdleHint), 1);
  const auto& cells = round.Hint();
  ASSERT_GE(cells.size(), 2u);
  const Tile tile = round.Board().at(cells[0]).tile;
  EXPECT_TRUE(tile.IsColorBlock());
  for (int cell : cells) EXPECT_EQ(round.Board().at(cell).tile, tile);
  // The hint must be the whole group: its cells hold equal tiles, and there are as many of them as
  // GetMatches finds from the first.
  EXPECT_EQ(round.Board().GetMatches(cells[0]).size(), cells.size());

  // The idle argument is false in each frame, so the wait doesn't count towards a hint even after
  // three times the idle time.
  Round busy = Started(Layout(kHintBoard));
  EXPECT_TRUE(FramesOf(Watch(busy, 3 * kIdleHint, false), Type::HintShown).empty())
      << "no hint while the player does not see the bare board";
}

TEST(RoundHints, AnyPressClearsTheHintAndStartsTheIdleClockAgain) {
  struct Case {
    const char* name;
    std::function<RoundEvents(Round&)> press;
  };
  const std::vector<Case> cases = {
      {"a press off the board", [](Round& r) { return r.Press(); }},
      {"a tap on a lone block", [](Round& r) { return r.Tap(At(r, 2, 0)).events; }},
      {"a refused tap", [](Round& r) { return r.Tap(-1).events; }},
      {"a booster placed",
       [](Round& r) { return r.PlaceBooster(BoosterType::Dynamite, At(r, 2, 0)).events; }},
  };
  for (const Case& c : cases) {
    Round round = Started(Layout(kHintBoard));
    // One frame more than the idle time, to be sure that the hint is there before the press.
    round.AdvanceFrames(kIdleHint + 1);
    ASSERT_FALSE(round.Hint().empty()) << c.name;
    const RoundEvents events = c.press(round);
    ASSERT_FALSE(events.empty()) << c.name;
    EXPECT_EQ(events[0].type, Type::HintCleared) << c.name;
    EXPECT_TRUE(round.Hint().empty()) << c.name;
    // The two watches join up: no hint in the first 295 frames after the press and exactly one in
    // frames 296 to 305. A clock that the press had not reset would show it too early or not at
    // all.
    EXPECT_TRUE(FramesOf(Watch(round, kIdleHint - 5), Type::HintShown).empty()) << c.name;
    EXPECT_EQ(FramesOf(Watch(round, 10), Type::HintShown).size(), 1u) << c.name << ": five seconds after it";
  }
}

// The pairs of 1 and 2 are under ice and the 3 is alone, so the search finds no free group even
// though equal blocks lie side by side. The booster D doesn't keep the board from being made
// again.
TEST(RoundRegeneration, ABoardWithoutAFreeGroupIsMadeAgainTwoSecondsAfterTheSearch) {
  LevelLayout def = Layout({"1/I 1/I D",  //
                            "2/I 2/I 3"});
  // With a single colour to draw from, each remade block must be a 7 whatever the seed, so the
  // whole board can be compared below.
  def.colors = R"("ColorBlock7")";
  Round round = Started(def);
  const int limit = round.Limit();
  // 300 idle frames, 120 until the new board and 5 to spare make 425. A second regeneration would
  // need another idle wait and can't fall within this time.
  const auto events = Watch(round, kIdleHint + 2 * kSecond + 5);
  const auto started = FramesOf(events, Type::RegenerationStarted);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(FramesOf(events, Type::HintShown).empty());
  const auto regenerated = FramesOf(events, Type::Regenerated);
  ASSERT_EQ(regenerated.size(), 1u);
  EXPECT_NEAR(static_cast<double>(regenerated[0] - started[0]), 2.0 * kSecond, 1);
  EXPECT_EQ(RowsOf(round.Board()), (Rows{"7/I 7/I D", "7/I 7/I 7"})) << "boosters and overlays stay";
  EXPECT_EQ(round.Limit(), limit) << "no move";
}

// ---- In-game boosters ----

TEST(RoundBoosters, APlacedBoosterTakesNoMoveAndStartsNoFalls) {
  struct Case {
    const char* name;
    int x, y;
    Refusal refusal;
  };
  const Rows rows = {"1 1/C H",  //
                     "2 E 3"};
  const std::vector<Case> cases = {
      {"a colour block", 0, 0, Refusal::None},    {"a chained block", 1, 0, Refusal::Chained},
      {"a booster", 2, 0, Refusal::IsBooster},    {"an Empty marker", 1, 1, Refusal::NotTappable},
      {"off the board", 3, 1, Refusal::OffBoard},
  };
  for (const Case& c : cases) {
    Round round = Started(Layout(rows));
    const Round before = round;
    // The board is 3 x 2, so (3, 1) gives cell 6, one past the last cell.
    const auto placed = round.PlaceBooster(BoosterType::VerticalBomb, c.x + 3 * c.y);
    EXPECT_EQ(placed.refusal, c.refusal) << c.name;
    EXPECT_EQ(round.Limit(), 10) << c.name;
    EXPECT_EQ(round.PendingGravity(), 0) << c.name;
    EXPECT_TRUE(round.Settled()) << c.name;
    if (c.refusal != Refusal::None) {
      EXPECT_TRUE(round.Board() == before.Board()) << c.name;
      continue;
    }
    ASSERT_EQ(placed.events.size(), 1u) << c.name;
    EXPECT_EQ(placed.events[0].type, Type::BoosterPlaced);
    // Cell 0 is named outright because the colour block at (0, 0) is the only case that gets this
    // far.
    EXPECT_EQ(round.Board().at(0).tile, Tile::Of(BoosterType::VerticalBomb)) << "exactly the chosen kind";
    EXPECT_EQ(round.State().score, 0) << "the block it replaced scores nothing";
  }
  // A random choice of kind could match by luck with one seed; thirty seeds make that very
  // unlikely.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Round round = Started(Layout(rows), seed);
    round.PlaceBooster(BoosterType::HorizontalBomb, 0);
    EXPECT_EQ(round.Board().at(0).tile, Tile::Of(BoosterType::HorizontalBomb)) << seed;
  }
}

// ---- Determinism ----

// Everything a round said, as text.
std::string Describe(const RoundEvents& events) {
  std::string out;
  for (const RoundEvent& e : events) {
    out += std::to_string(static_cast<int>(e.type)) + ":" + std::to_string(e.cell) + ":" +
           std::to_string(e.limit) + ":" + std::string(ToString(e.phase)) + ":" +
           std::to_string(static_cast<int>(e.turn.kind)) + ":" + std::to_string(e.turn.score) + "[";
    for (int cell : e.turn.cells) out += std::to_string(cell) + ",";
    for (int cell : e.cells) out += std::to_string(cell) + ",";
    for (const BoardEvent& b : e.board)
      out += std::to_string(static_cast<int>(b.type)) + "@" + std::to_string(b.cell) + "<" +
             std::to_string(b.from) + "#" + std::to_string(b.tile.type) + ",";
    out += "]\n";
  }
  return out;
}

// A play of a random board with a penalty: taps at set frames (lone blocks, taps during falls and
// penalties), a wait long enough for a hint, until the round is decided.
std::string Play(uint64_t seed, Round* end = nullptr) {
  LevelLayout def = Layout({"R R R R", "R R R R", "R R R R", "R R R R"}, 12, 2);
  def.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3")";
  Round round = Started(def, seed);
  std::string log;
  // Gaps of 1 to 5 frames put taps in the middle of falls and penalty steps, and 320 is longer
  // than the 300 idle frames a hint needs. The list repeats after twelve taps.
  const int gaps[] = {1, 3, 8, 40, 2, 320, 5, 5, 60, 1, 12, 7};
  // Forty taps at most, so the loop ends even if the round is not decided by then.
  for (int tap = 0; tap < 40 && !round.Finished(); ++tap) {
    log += Describe(round.AdvanceFrames(gaps[tap % 12]));
    // 7 and 16 have no common factor, so sixteen taps in a row reach each of the 16 cells once,
    // starting with 3, 10, 1 and 8.
    log += Describe(round.Tap((tap * 7 + 3) % 16).events);
  }
  log += Describe(round.Advance(10.0));
  if (end) *end = round;
  return log;
}

TEST(RoundDeterminism, TheSameSeedAndTimedMovesGiveTheSameRound) {
  // These rounds only give Play a place to put its results; it replaces them with the rounds it
  // has played.
  Round first = Made(Layout(kPairs)), second = first, other = first;
  const std::string log = Play(5, &first);
  EXPECT_EQ(Play(5, &second), log);
  EXPECT_TRUE(first.Board() == second.Board());
  EXPECT_EQ(first.Phase(), second.Phase());
  EXPECT_EQ(first.Limit(), second.Limit());
  EXPECT_EQ(first.Frame(), second.Frame());
  // Both seeds are fixed, so this comparison comes out the same in each run and is not left to
  // chance.
  EXPECT_NE(Play(6, &other), log) << "another seed plays another round";
}

}  // namespace
}  // namespace BrixelTest
