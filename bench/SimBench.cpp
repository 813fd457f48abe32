// One whole play of a 9 x 9, 25-move, five-colour level by a bot on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/Random.h"
#include "board/BoardModel.h"
#include "board/Goal.h"
#include "board/Round.h"
#include "sim/BotPlay.h"

namespace {

using namespace Brixel::Game::Common;

// Times whole rounds played by a bot on one fixed level, one round per iteration. Two registered
// benchmarks share one body and differ only in the bot kind they pass, so their times compare the
// bots on the same level and settings. The level is built once before the timed loop, and each
// iteration makes a fresh round from it.
Level Level9x9() {
  Level level;
  level.id = 1;
  level.width = 9;
  level.height = 9;
  for (int i = 0; i < 81; ++i) level.tiles.push_back(std::make_unique<BlockTile>(BlockType::RandomBlock));
  level.limit = 25;
  level.goals.push_back(std::make_unique<CollectBlockGoal>(BlockType::Block2, 60));
  level.score1 = 500;
  level.score2 = 1500;
  level.score3 = 3000;
  level.awardBoostersWithRemainingMoves = true;
  level.awardedBoosterType = BoosterType::Dynamite;
  for (int c = 0; c < 5; ++c) level.availableColors.push_back(static_cast<ColorBlockType>(c));
  for (const auto& entry : kBoosterTypeNames) level.availableBoosters[entry.value] = true;
  return level;
}

void PlayLevel9x9(benchmark::State& state, Brixel::Sim::BotKind bot) {
  const Level level = Level9x9();
  GameConfiguration config;
  config.defaultTileScore = 10;
  Brixel::Sim::RoundOptions options;
  options.bot = bot;
  uint64_t play = 0;
  for (auto _ : state) {
    // Counted up before use, so the first iteration plays with 1. The number seeds the round's
    // random source and also goes to the bot's play, which gives both benchmarks the same sequence
    // of seeds.
    ++play;
    Round round(level, config, Brixel::Engine::Random(play));
    benchmark::DoNotOptimize(Brixel::Sim::PlayRound(std::move(round), play, options).score);
  }
}

void BM_PlayLevel9x9(benchmark::State& state) {
  PlayLevel9x9(state, Brixel::Sim::BotKind::Greedy);
}
BENCHMARK(BM_PlayLevel9x9)->Unit(benchmark::kMicrosecond);

void BM_PlayLevel9x9Search(benchmark::State& state) {
  PlayLevel9x9(state, Brixel::Sim::BotKind::Search);
}
BENCHMARK(BM_PlayLevel9x9Search)->Unit(benchmark::kMicrosecond);

}  // namespace
