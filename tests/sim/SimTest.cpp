// The playtesting bots and the statistics of many plays, on small levels whose outcome is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "SimLevels.h"
#include "board/Round.h"
#include "sim/BotPlay.h"
#include "sim/Bots.h"
#include "sim/Campaign.h"

namespace BrixelTest {
namespace {

using Brixel::Game::Common::Round;
using Brixel::Sim::BotKind;
using Brixel::Sim::LevelStats;
using Brixel::Sim::RoundOptions;

// A 9x9 board of five colours with a collect goal that takes planning.
LevelLayout NineByNine(int limit) {
  LevelLayout def;
  for (int y = 0; y < 9; ++y) def.rows.push_back("R R R R R R R R R");
  def.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3", "ColorBlock4", "ColorBlock5")";
  def.limit = limit;
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block2", "amount": 60})";
  def.score1 = 500;
  def.score2 = 1500;
  def.score3 = 3000;
  return def;
}

// A started round of the layout.
Round Started(const LevelLayout& def, uint64_t seed = 7) {
  Round round(LevelOf(def), ConfigurationForRules(), Brixel::Engine::Random(seed));
  round.Start();
  return round;
}

LevelStats Play(const LevelLayout& def, int runs, int jobs = 2, BotKind bot = BotKind::Greedy, int first = 0,
                int continues = 0) {
  RoundOptions options;
  options.bot = bot;
  options.continues = continues;
  return Brixel::Sim::PlayLevel(LevelOf(def), ConfigurationForRules(), 7, first, runs, jobs, options);
}

TEST(SimStatistics, WilsonIntervalAndPercentiles) {
  struct Case {
    int wins, plays;
    double low, high;
  };
  for (const Case& c :
       std::vector<Case>{{0, 10, 0.0, 0.2775}, {10, 10, 0.7225, 1.0}, {5, 10, 0.2366, 0.7634}}) {
    const auto [low, high] = Brixel::Sim::WilsonInterval(c.wins, c.plays);
    EXPECT_NEAR(low, c.low, 1e-3) << c.wins << "/" << c.plays;
    EXPECT_NEAR(high, c.high, 1e-3) << c.wins << "/" << c.plays;
  }
  const auto narrow = Brixel::Sim::WilsonInterval(500, 1000);
  EXPECT_LT(narrow.second - narrow.first, 0.7634 - 0.2366) << "more plays, a narrower interval";

  const std::vector<int> values = {5, 1, 4, 2, 3, 10, 9, 8, 7, 6};
  EXPECT_EQ(Brixel::Sim::Percentile(values, 0.5), 5);
  EXPECT_EQ(Brixel::Sim::Percentile(values, 0.9), 9);
  EXPECT_EQ(Brixel::Sim::Percentile(values, 0.0), 1);
  EXPECT_EQ(Brixel::Sim::Percentile({}, 0.5), 0);
  EXPECT_DOUBLE_EQ(Brixel::Sim::BestFivePercentMean(values), 10) << "the best play of ten";
}

TEST(SimPlays, ALevelThatCannotBeLostIsAlwaysWon) {
  for (BotKind bot : {BotKind::Random, BotKind::Greedy, BotKind::Search}) {
    const LevelStats stats = Play(Unlosable(), 40, 2, bot);
    EXPECT_EQ(stats.wins, 40) << Brixel::Sim::BotName(bot);
    EXPECT_EQ(stats.stars[0], 0) << "a score of 20 earns a star";
  }
}

TEST(SimPlays, ALevelThatCannotBeWonIsNeverWonAndSaysWhy) {
  const LevelStats stats = Play(Unwinnable(), 30);
  EXPECT_EQ(stats.wins, 0);
  EXPECT_EQ(stats.stars[0], 30);
  const auto why = Brixel::Sim::WhyUnwinnable(LevelOf(Unwinnable()));
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("Block9"), std::string::npos) << *why;
  EXPECT_FALSE(Brixel::Sim::WhyUnwinnable(LevelOf(Unlosable())).has_value());
}

TEST(SimPlays, TheFiguresDependOnTheSeedAndRunsButNotOnTheThreads) {
  const std::string one = Brixel::Sim::ToJson(Play(NineByNine(25), 24, 1)).dump();
  EXPECT_EQ(Brixel::Sim::ToJson(Play(NineByNine(25), 24, 5)).dump(), one);
  // Three shards of the same plays join into the same figures.
  std::vector<LevelStats> shards = {Play(NineByNine(25), 8, 2, BotKind::Greedy, 16),
                                    Play(NineByNine(25), 8, 2, BotKind::Greedy, 0),
                                    Play(NineByNine(25), 8, 2, BotKind::Greedy, 8)};
  EXPECT_EQ(Brixel::Sim::ToJson(Brixel::Sim::Merge(shards)).dump(), one);
}

TEST(SimPlays, ShardsThatOverlapOrLeaveAHoleDoNotMerge) {
  EXPECT_THROW(Brixel::Sim::Merge({Play(Unlosable(), 4, 1, BotKind::Greedy, 0),
                                   Play(Unlosable(), 4, 1, BotKind::Greedy, 2)}),
               std::invalid_argument);
  EXPECT_THROW(Brixel::Sim::Merge({Play(Unlosable(), 4, 1, BotKind::Greedy, 0),
                                   Play(Unlosable(), 4, 1, BotKind::Greedy, 5)}),
               std::invalid_argument);
  EXPECT_THROW(Brixel::Sim::Merge({}), std::invalid_argument);
}

TEST(SimPlays, TheSearchBotPlaysBetterThanTheRandomOne) {
  const LevelStats random = Play(NineByNine(22), 30, 4, BotKind::Random);
  const LevelStats search = Play(NineByNine(22), 30, 4, BotKind::Search);
  EXPECT_GT(search.wins, random.wins);
}

TEST(SimRound, ContinuesAreBoughtAtARisingPriceAndTheAwardScoresTheMovesLeft) {
  LevelLayout def = Unwinnable();
  const auto config = ConfigurationForRules();
  RoundOptions options;
  options.continues = 2;
  const auto lost =
      Brixel::Sim::PlayRound(Round(LevelOf(def), config, Brixel::Engine::Random(3)), 1, options);
  EXPECT_FALSE(lost.won);
  EXPECT_EQ(lost.continuesUsed, 2);
  EXPECT_EQ(lost.coinsSpent, config.extraMovesCost * (1 + 2));

  // The same win with and without the award of the moves left: the award only adds.
  def = Unlosable();
  def.limit = 6;
  const auto without =
      Brixel::Sim::PlayRound(Round(LevelOf(def), config, Brixel::Engine::Random(5)), 1, RoundOptions{});
  def.awardBoosters = true;
  const auto with =
      Brixel::Sim::PlayRound(Round(LevelOf(def), config, Brixel::Engine::Random(5)), 1, RoundOptions{});
  ASSERT_TRUE(without.won && with.won);
  EXPECT_EQ(with.limitLeft, 5);
  EXPECT_GT(with.score, without.score);
}

TEST(SimBots, TheGreedyBotBringsDownTheCollectablesTheGoalsAskFor) {
  // Three 1 under the collectable, and bigger groups beside it that lower nothing.
  LevelLayout def;
  def.rows = {"K1 2 2", "1 2 2", "1 3 3", "1 3 3"};
  def.colors = R"("ColorBlock5")";
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Collectable1", "amount": 1})";
  Round collect = Started(def);
  const auto at = [&collect](int x, int y) { return collect.Board().Index(x, y); };
  EXPECT_DOUBLE_EQ(Brixel::Sim::CollectableDepth(collect.Board()), 1.0 / 4);
  Brixel::Engine::Random bot(3);
  EXPECT_EQ(Brixel::Sim::ChooseTap(BotKind::Greedy, collect, bot), at(0, 1));

  // A lone block under the collectable: the pair beside it goes before a bigger group, so that a match for
  // the lone block can come in.
  def.rows = {"K1 2 2", "1 3 2", "4 3 4"};
  Round lone = Started(def);
  EXPECT_EQ(Brixel::Sim::ChooseTap(BotKind::Greedy, lone, bot), lone.Board().Index(1, 1));

  // Asked for nothing, the same collectable is worth nothing: the biggest group goes first.
  def.rows = {"K1 2 2", "1 2 2", "1 3 3", "1 3 3"};
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})";
  def.rows[0] = "3 2 2";
  Round score = Started(def);
  EXPECT_EQ(Brixel::Sim::CollectableDepth(score.Board()), 0);
  EXPECT_NE(Brixel::Sim::ChooseTap(BotKind::Greedy, score, bot), score.Board().Index(0, 1));

  // Once the collectable is on the bottom row and counted, it no longer pulls.
  ASSERT_TRUE(collect.Tap(at(0, 1)).Taken());
  collect.Advance(2.0);
  EXPECT_EQ(collect.State().collectedBlocks.at(BlockType::Collectable1), 1);
  EXPECT_EQ(Brixel::Sim::CollectableDepth(collect.Board()), 0);
}

TEST(SimBots, AStoneThatHasTakenAHitCountsAsPartlyBroken) {
  LevelLayout def;
  def.rows = {"S 1 1", "2 3 4"};
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Stone", "amount": 1})";
  Rules r(LevelOf(def), ConfigurationForRules());
  EXPECT_EQ(Brixel::Sim::GoalProgress(r.board), 0);
  r.board.Tap(r.At(1, 0), r.random);
  EXPECT_DOUBLE_EQ(Brixel::Sim::GoalProgress(r.board), 0.5);
}

TEST(SimBots, EveryCandidateIsATapThatDoesSomething) {
  Rules r({"1 1/C 2 D/C", "5 4 2 X", "3/C 3/C 5 6"});
  const std::vector<int> candidates = Brixel::Sim::Candidates(r.board);
  // The pair of 1 (through its free member), the pair of 2 and the free colour bomb; the chained pair of 3
  // and the chained dynamite are not candidates.
  EXPECT_EQ(candidates, (std::vector<int>{r.At(0, 0), r.At(2, 0), r.At(3, 1)}));
}

}  // namespace
}  // namespace BrixelTest
