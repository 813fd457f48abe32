// Many plays of a level: the plays run on threads in any order but every play has its own seeds, so the
// figures depend only on the level, the bot, the seed and the run count; shards of the plays merge exactly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "sim/BotPlay.h"

namespace Brixel::Sim {

struct LevelStats {
  int level = 0;
  // Index of the first play held (a shard holds a contiguous range of a run's plays).
  int firstPlay = 0;
  int plays = 0;
  int wins = 0;
  std::array<int, 4> stars{};
  int continuesUsed = 0;
  int64_t coinsSpent = 0;
  // One entry per play, in play order.
  std::vector<int> scores;
  std::vector<int> limitLeft;
  std::vector<bool> won;

  double PassRate() const { return plays ? static_cast<double>(wins) / plays : 0; }
};

// The 95% Wilson score interval of wins out of plays.
std::pair<double, double> WilsonInterval(int wins, int plays);
// The value at fraction q (0..1) of the sorted values, nearest rank; 0 when empty.
int Percentile(std::vector<int> values, double q);
// The mean score of the best 5% of plays (at least one play).
double BestFivePercentMean(std::vector<int> scores);

// The seeds of one play: the game's generator as `brixel script --seed` seeds it, and the bot's.
uint64_t GameSeedOf(uint64_t seed, int play);
uint64_t BotSeedOf(uint64_t seed, int level, int play);

// Plays [first, first + count) of a level on `jobs` threads; progress(done) and played(play, result) are
// called from the threads.
LevelStats PlayLevel(const Game::Common::Level& level, const Game::Common::GameConfiguration& config,
                     uint64_t seed, int first, int count, int jobs, const RoundOptions& options,
                     const std::function<void(int)>& progress = {},
                     const std::function<void(int, const RoundResult&)>& played = {});

// Why a level can never be won, in one line, or nothing. Looks at goals only the board and the palette can
// feed.
std::optional<std::string> WhyUnwinnable(const Game::Common::Level& level);

// The figures of a level; withPlays adds where its plays start and every play's score, moves left and
// result (what a merge of shards needs).
nlohmann::ordered_json ToJson(const LevelStats& stats, bool withPlays = true);
// Shards of the same level joined in play order; throws std::invalid_argument when they overlap or leave
// a hole.
LevelStats Merge(std::vector<LevelStats> shards);

}  // namespace Brixel::Sim
