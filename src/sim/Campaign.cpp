/*
 * Plays a level many times with a bot, on several threads, and condenses the outcomes into figures
 * such as score percentiles and an interval for the pass rate. PlayLevel derives both seeds of a
 * play from the play's number, so they do not depend on the thread or shard that plays it. Threads
 * write to separate slots and counters, which are summed once all have been joined. Merge joins
 * the results of adjoining ranges of plays, and ToJson writes them out. WhyUnwinnable judges a
 * level from its data alone, without playing.
 */
#include "sim/Campaign.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "board/Goal.h"
#include "board/LevelTile.h"
#include "board/TileKinds.h"
#include "board/TileTypes.h"

namespace Brixel::Sim {

// The Wilson score interval at 95 % confidence, which stays useful for few plays and for rates
// near 0 or 1. 5 wins in 10 give about 0.24 to 0.76, and 10 in 10 about 0.72 to 1. With no plays
// nothing is known, hence 0 to 1.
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

// Nearest rank, without interpolation, so the result is a value that occurred. For 10 values and q
// = 0.9 the rank is 9, which is index 8 after sorting. Taken by value because sorting reorders it.
int Percentile(std::vector<int> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double BestFivePercentMean(std::vector<int> scores) {
  if (scores.empty()) return 0;
  std::sort(scores.begin(), scores.end(), std::greater<>());
  // A twentieth, rounded down but at least one score: 100 scores average the best 5, while 39 use
  // just the best one.
  const size_t n = std::max<size_t>(1, scores.size() / 20);
  return std::accumulate(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
         static_cast<double>(n);
}

// The level plays no part: with seed 100, play 3 has game seed 103 on every level.
uint64_t GameSeedOf(uint64_t seed, int play) {
  return seed + static_cast<uint64_t>(play);
}

uint64_t BotSeedOf(uint64_t seed, int level, int play) {
  // SplitMix64 of the three, so neighbouring plays get unrelated bots.
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(level) * 0xBF58476D1CE4E5B9ULL +
               static_cast<uint64_t>(play) * 0x94D049BB133111EBULL;
  // The unsigned products wrap around by design; changing a constant or shift gives every recorded
  // play another bot.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

namespace {

// What a level's plays sum up to, counted on each thread apart.
struct PlayCounts {
  int wins = 0;
  std::array<int, 4> stars{};
  int continuesUsed = 0;
  int64_t coinsSpent = 0;

  void Add(const RoundResult& r) {
    wins += r.won;
    // Lost plays are counted here as well, so the four slots add up to the number of plays.
    ++stars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
    continuesUsed += r.continuesUsed;
    coinsSpent += r.coinsSpent;
  }
  void AddTo(LevelStats& stats) const {
    stats.wins += wins;
    for (size_t s = 0; s < 4; ++s) stats.stars[s] += stars[s];
    stats.continuesUsed += continuesUsed;
    stats.coinsSpent += coinsSpent;
  }
};

// Runs work(t) on up to `threads` threads numbered from 0, this one being 0, as many as the system gives.
template <typename Work>
void OnThreads(int threads, Work& work) {
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      // std::ref makes the threads share the caller's one work object instead of copying it.
      pool.emplace_back(std::ref(work), t);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started and this one play the rest
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  // work must not let an exception out: leaving here with unjoined threads in the pool would end
  // the program.
  work(0);
  for (auto& thread : pool) thread.join();
}

}  // namespace

// Both callbacks run on the worker threads, possibly at the same time and out of play order, so
// they must be thread-safe. An exception from one of them ends the run like any other failure.
LevelStats PlayLevel(const Game::Common::Level& level, const Game::Common::GameConfiguration& config,
                     uint64_t seed, int first, int count, int jobs, const RoundOptions& options,
                     const std::function<void(int)>& progress,
                     const std::function<void(int, const RoundResult&)>& played) {
  const auto plays = static_cast<size_t>(std::max(0, count));
  LevelStats stats;
  stats.level = level.id;
  stats.firstPlay = first;
  stats.plays = static_cast<int>(plays);
  // Each play keeps only what the figures need of it: its score, moves left and result, in play order;
  // the counts are summed as the plays end, on each thread apart.
  stats.scores.resize(plays);
  // Sized before any thread starts: each play writes only its own element and nothing reallocates,
  // so no lock is needed.
  stats.limitLeft.resize(plays);
  // Bytes, because std::vector<bool> packs its bits and two threads writing neighbouring plays
  // would race.
  std::vector<uint8_t> won(plays);
  // No more threads than plays, and at least one: 8 jobs for 3 plays make 3 threads.
  const int threads = std::max(1, std::min(jobs, count));
  std::vector<PlayCounts> counts(static_cast<size_t>(threads));
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto worker = [&](int thread) {
    try {
      while (true) {
        // Claims a play for this thread alone. The counter runs past count as the threads finish,
        // which the next line absorbs.
        const int i = next.fetch_add(1);
        if (i >= count) return;
        // The board of a seed is built once per play: its random colours come from that play's generator.
        const RoundResult r =
            PlayRound(Game::Common::Round(level, config, Engine::Random(GameSeedOf(seed, first + i))),
                      BotSeedOf(seed, level.id, first + i), options);
        if (played) played(first + i, r);
        stats.scores[static_cast<size_t>(i)] = r.score;
        stats.limitLeft[static_cast<size_t>(i)] = r.limitLeft;
        won[static_cast<size_t>(i)] = r.won;
        counts[static_cast<size_t>(thread)].Add(r);
        const int finished = done.fetch_add(1) + 1;
        if (progress) progress(finished);
      }
    } catch (...) {
      // Out of memory on a thread: the other threads stop, and the caller hears of it.
      next.store(count);
      // Several threads may fail; the first exception to get the lock is kept. Plays already under
      // way still run to their end.
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  };
  OnThreads(threads, worker);
  // Only after the join, since the workers use this function's locals by reference.
  if (failure) std::rethrow_exception(failure);
  for (const PlayCounts& c : counts) c.AddTo(stats);
  stats.won.assign(won.begin(), won.end());
  return stats;
}

// Looks only at goals that collect blocks and reports the first that falls short. A nullopt
// therefore does not prove that the level can be won.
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
    // A block type counts as refilled if it belongs to an available colour, or is a collectable
    // with a chance above zero. Otherwise the starting board must hold enough: a goal of 12 with
    // 10 on the board is reported.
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

nlohmann::ordered_json ToJson(const LevelStats& stats, bool withPlays) {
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
  // The per-play lists are what Merge needs beyond the sums, as percentiles of shards cannot be
  // combined into those of the whole.
  if (!withPlays) return j;
  j["firstPlay"] = stats.firstPlay;
  j["scores"] = stats.scores;
  j["limitLeft"] = stats.limitLeft;
  j["won"] = stats.won;
  return j;
}

// Takes the shards in any order, but they must be of one level and cover an unbroken range of
// plays.
LevelStats Merge(std::vector<LevelStats> shards) {
  if (shards.empty()) throw std::invalid_argument("nothing to merge");
  std::sort(shards.begin(), shards.end(),
            [](const auto& a, const auto& b) { return a.firstPlay < b.firstPlay; });
  LevelStats merged;
  merged.level = shards.front().level;
  merged.firstPlay = shards.front().firstPlay;
  for (const LevelStats& s : shards) {
    if (s.level != merged.level) throw std::invalid_argument("shards of different levels");
    // The first shard always passes, as merged.plays is still 0. If it holds plays 0 to 99, the
    // next must start at 100: 90 would overlap and 120 leave a hole.
    if (s.firstPlay != merged.firstPlay + merged.plays)
      throw std::invalid_argument("level " + std::to_string(merged.level) +
                                  ": the shards' plays overlap or leave a hole at play " +
                                  std::to_string(merged.firstPlay + merged.plays));
    merged.plays += s.plays;
    merged.wins += s.wins;
    for (size_t i = 0; i < 4; ++i) merged.stars[i] += s.stars[i];
    merged.continuesUsed += s.continuesUsed;
    merged.coinsSpent += s.coinsSpent;
    // Appending in sorted order keeps element i as the outcome of play firstPlay + i.
    merged.scores.insert(merged.scores.end(), s.scores.begin(), s.scores.end());
    merged.limitLeft.insert(merged.limitLeft.end(), s.limitLeft.begin(), s.limitLeft.end());
    merged.won.insert(merged.won.end(), s.won.begin(), s.won.end());
  }
  return merged;
}

}  // namespace Brixel::Sim
