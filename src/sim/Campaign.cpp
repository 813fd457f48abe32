#include "sim/Campaign.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "board/Goal.h"
#include "board/LevelTile.h"
#include "board/TileKinds.h"
#include "board/TileTypes.h"

namespace Brixel::Sim {

using Game::Common::BoardModel;

std::pair<double, double> WilsonInterval(int wins, int plays) {
  if (plays <= 0) return {0, 1};
  const double z = 1.959963984540054;
  const double n = plays, p = wins / n;
  const double denominator = 1 + z * z / n;
  const double centre = (p + z * z / (2 * n)) / denominator;
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
  // Rounding must not leave the rate itself outside its interval (all won: the top is exactly 1).
  return {std::clamp(centre - half, 0.0, p), std::clamp(centre + half, p, 1.0)};
}

int Percentile(std::vector<int> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double BestFivePercentMean(std::vector<int> scores) {
  if (scores.empty()) return 0;
  std::sort(scores.begin(), scores.end(), std::greater<>());
  const size_t n = std::max<size_t>(1, scores.size() / 20);
  return std::accumulate(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
         static_cast<double>(n);
}

uint64_t GameSeedOf(uint64_t seed, int play) {
  return seed + static_cast<uint64_t>(play);
}

uint64_t BotSeedOf(uint64_t seed, int level, int play) {
  // SplitMix64 of the three, so neighbouring plays get unrelated bots.
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(level) * 0xBF58476D1CE4E5B9ULL +
               static_cast<uint64_t>(play) * 0x94D049BB133111EBULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

LevelStats PlayLevel(const Game::Common::Level& level, const Game::Common::GameConfiguration& config,
                     uint64_t seed, int first, int count, int jobs, const RoundOptions& options,
                     const std::function<void(int)>& progress,
                     const std::function<void(int, const RoundResult&)>& played) {
  std::vector<RoundResult> results(static_cast<size_t>(std::max(0, count)));
  // The board of a seed is built once per play: its random colours come from that play's game generator.
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  auto worker = [&] {
    while (true) {
      const int i = next.fetch_add(1);
      if (i >= count) return;
      Game::Common::Round round(level, config, Engine::Random(GameSeedOf(seed, first + i)));
      results[static_cast<size_t>(i)] =
          PlayRound(std::move(round), BotSeedOf(seed, level.id, first + i), options);
      if (played) played(first + i, results[static_cast<size_t>(i)]);
      const int finished = done.fetch_add(1) + 1;
      if (progress) progress(finished);
    }
  };
  const int threads = std::max(1, std::min(jobs, count));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& thread : pool) thread.join();

  LevelStats stats;
  stats.level = level.id;
  stats.firstPlay = first;
  for (const RoundResult& r : results) {
    ++stats.plays;
    stats.wins += r.won;
    ++stats.stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
    stats.continuesUsed += r.continuesUsed;
    stats.coinsSpent += r.coinsSpent;
    stats.scores.push_back(r.score);
    stats.limitLeft.push_back(r.limitLeft);
    stats.won.push_back(r.won);
  }
  return stats;
}

std::optional<std::string> WhyUnwinnable(const Game::Common::Level& level) {
  using namespace Game::Common;
  for (const auto& goal : level.goals) {
    const auto* collect = dynamic_cast<const CollectBlockGoal*>(goal.get());
    if (!collect) continue;
    int onBoard = 0;
    for (const auto& tile : level.tiles)
      if (const auto* block = dynamic_cast<const BlockTile*>(tile.get());
          block && block->type == collect->blockType)
        ++onBoard;
    bool refilled = false;
    for (ColorBlockType color : level.availableColors)
      refilled = refilled || BlockOfColor(color) == collect->blockType;
    if (IsCollectableType(collect->blockType) && level.collectableChance > 0) refilled = true;
    if (!refilled && onBoard < collect->amount)
      return "goal \"" + collect->ToString() +
             "\" cannot be met: " + std::string(ToString(collect->blockType)) +
             " is not refilled and the board holds " + std::to_string(onBoard);
  }
  return std::nullopt;
}

nlohmann::ordered_json ToJson(const LevelStats& stats) {
  const auto [low, high] = WilsonInterval(stats.wins, stats.plays);
  nlohmann::ordered_json j;
  j["level"] = stats.level;
  j["plays"] = stats.plays;
  j["wins"] = stats.wins;
  j["passRate"] = stats.PassRate();
  j["passRateLow"] = low;
  j["passRateHigh"] = high;
  j["stars"] = stats.stars;
  j["scoreP10"] = Percentile(stats.scores, 0.1);
  j["scoreP50"] = Percentile(stats.scores, 0.5);
  j["scoreP90"] = Percentile(stats.scores, 0.9);
  j["movesLeftP50"] = Percentile(stats.limitLeft, 0.5);
  j["movesLeftP90"] = Percentile(stats.limitLeft, 0.9);
  j["best5Mean"] = BestFivePercentMean(stats.scores);
  j["continuesUsed"] = stats.continuesUsed;
  j["coinsSpent"] = stats.coinsSpent;
  j["firstPlay"] = stats.firstPlay;
  j["scores"] = stats.scores;
  j["limitLeft"] = stats.limitLeft;
  j["won"] = stats.won;
  return j;
}

LevelStats LevelStatsFromJson(const nlohmann::json& json) {
  LevelStats stats;
  stats.level = json.at("level").get<int>();
  stats.firstPlay = json.at("firstPlay").get<int>();
  stats.plays = json.at("plays").get<int>();
  stats.wins = json.at("wins").get<int>();
  stats.stars = json.at("stars").get<std::array<int, 4>>();
  stats.continuesUsed = json.at("continuesUsed").get<int>();
  stats.coinsSpent = json.at("coinsSpent").get<int64_t>();
  stats.scores = json.at("scores").get<std::vector<int>>();
  stats.limitLeft = json.at("limitLeft").get<std::vector<int>>();
  stats.won = json.at("won").get<std::vector<bool>>();
  if (static_cast<int>(stats.scores.size()) != stats.plays ||
      static_cast<int>(stats.limitLeft.size()) != stats.plays ||
      static_cast<int>(stats.won.size()) != stats.plays ||
      std::count(stats.won.begin(), stats.won.end(), true) != stats.wins)
    throw std::invalid_argument("level " + std::to_string(stats.level) +
                                ": plays and per-play lists disagree");
  return stats;
}

LevelStats Merge(std::vector<LevelStats> shards) {
  if (shards.empty()) throw std::invalid_argument("nothing to merge");
  std::sort(shards.begin(), shards.end(),
            [](const auto& a, const auto& b) { return a.firstPlay < b.firstPlay; });
  LevelStats merged;
  merged.level = shards.front().level;
  merged.firstPlay = shards.front().firstPlay;
  for (const LevelStats& s : shards) {
    if (s.level != merged.level) throw std::invalid_argument("shards of different levels");
    if (s.firstPlay != merged.firstPlay + merged.plays)
      throw std::invalid_argument("level " + std::to_string(merged.level) +
                                  ": the shards' plays overlap or leave a hole at play " +
                                  std::to_string(merged.firstPlay + merged.plays));
    merged.plays += s.plays;
    merged.wins += s.wins;
    for (size_t i = 0; i < 4; ++i) merged.stars[i] += s.stars[i];
    merged.continuesUsed += s.continuesUsed;
    merged.coinsSpent += s.coinsSpent;
    merged.scores.insert(merged.scores.end(), s.scores.begin(), s.scores.end());
    merged.limitLeft.insert(merged.limitLeft.end(), s.limitLeft.begin(), s.limitLeft.end());
    merged.won.insert(merged.won.end(), s.won.begin(), s.won.end());
  }
  return merged;
}

}  // namespace Brixel::Sim
