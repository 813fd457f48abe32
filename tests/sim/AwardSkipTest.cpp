// A tap during the award of leftover moves skips to its result: on every shipped level with an award, the
// skipped round ends with the same board, score and stars as the watched one.
#include <gtest/gtest.h>

#include <string>

#include "board/Round.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/BotPlay.h"
#include "sim/Bots.h"
#include "sim/Campaign.h"

namespace {

using namespace Brixel::Game::Common;

// Plays with the greedy bot until the round is won with moves left (the award begins) or decided otherwise.
bool PlayToTheAward(Round& round, uint64_t botSeed) {
  Brixel::Engine::Random bot(botSeed);
  round.Start();
  round.AdvanceFrames(6);
  for (int taps = 0; taps < 500 && round.InPlay(); ++taps) {
    while (round.InPlay() && round.PendingGravity() > 0) round.AdvanceFrames(6);
    if (!round.InPlay()) break;
    const int cell = Brixel::Sim::ChooseTap(Brixel::Sim::BotKind::Greedy, round, bot);
    if (cell < 0) return false;
    round.Tap(cell);
    round.AdvanceFrames(1);
  }
  while (round.InPlay() && round.PendingGravity() > 0) round.AdvanceFrames(6);
  return round.Awarding();
}

void RunToRest(Round& round) {
  for (int i = 0; i < 6000 && (!round.Settled() || round.Awarding()); ++i) round.AdvanceFrames(1, false);
}

TEST(AwardSkip, SkippingTheAwardEndsAsWatchingItDoes) {
  const auto config = Brixel::Core::FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
  int compared = 0;
  for (int id = 1; Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(id)); ++id) {
    const auto level = Brixel::Core::FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(id));
    if (!level.awardBoostersWithRemainingMoves || level.limitType != LimitType::Moves) continue;
    for (int play = 0; play < 3; ++play) {
      Round watched(level, config, Brixel::Engine::Random(Brixel::Sim::GameSeedOf(5, play)));
      if (!PlayToTheAward(watched, Brixel::Sim::BotSeedOf(5, id, play))) continue;
      // Skipped at once, and skipped part-way (after the first booster came).
      for (const int64_t framesFirst : {0, 160}) {
        Round skipped = watched;
        skipped.AdvanceFrames(framesFirst, false);
        skipped.SkipAward();
        EXPECT_EQ(skipped.Phase(), RoundPhase::Won);
        Round watchedCopy = watched;
        RunToRest(watchedCopy);
        RunToRest(skipped);
        const std::string where = "level " + std::to_string(id) + " play " + std::to_string(play) +
                                  " after " + std::to_string(framesFirst) + " frames";
        EXPECT_EQ(skipped.State().score, watchedCopy.State().score) << where;
        EXPECT_EQ(skipped.Stars(), watchedCopy.Stars()) << where;
        EXPECT_TRUE(skipped.Board() == watchedCopy.Board()) << where;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0) << "some shipped level ends in an award";
}

TEST(AwardSkip, NothingIsSkippedOutsideTheAward) {
  const auto config = Brixel::Core::FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
  const auto level = Brixel::Core::FileUtils::LoadJsonFile<Level>("Levels/1");
  Round round(level, config, Brixel::Engine::Random(3));
  EXPECT_TRUE(round.SkipAward().empty()) << "before the start";
  round.Start();
  const int64_t frame = round.Frame();
  EXPECT_TRUE(round.SkipAward().empty()) << "in play";
  EXPECT_EQ(round.Frame(), frame) << "no game time passes";
}

}  // namespace
