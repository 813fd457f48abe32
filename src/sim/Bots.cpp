#include "sim/Bots.h"

#include <algorithm>
#include <cstdlib>

#include "board/Goal.h"
#include "board/TileKinds.h"

namespace Brixel::Sim {

using Game::Common::BoardModel;
using Game::Common::TurnResult;

std::optional<BotKind> BotNamed(std::string_view name) {
  for (const BotInfo& bot : kBots)
    if (bot.name == name) return bot.kind;
  return std::nullopt;
}

std::string_view BotName(BotKind kind) {
  for (const BotInfo& bot : kBots)
    if (bot.kind == kind) return bot.name;
  return "?";
}

std::vector<int> Candidates(const BoardModel& board) {
  std::vector<int> out;
  const int count = static_cast<int>(board.cells.size());
  std::vector<uint8_t> seen(board.cells.size(), 0);
  for (int i = 0; i < count; ++i) {
    if (seen[static_cast<size_t>(i)]) continue;
    const auto& cell = board.at(i);
    if (cell.tile.IsBooster()) {
      if (!cell.HasUnhittableBlocker()) out.push_back(i);
      continue;
    }
    if (!cell.tile.IsTappable()) continue;
    const std::vector<int> group = board.GetMatches(i);
    for (int j : group) seen[static_cast<size_t>(j)] = 1;
    auto free =
        std::find_if(group.begin(), group.end(), [&](int j) { return !board.at(j).HasUnhittableBlocker(); });
    if (group.size() >= 2 && free != group.end())
      out.push_back(*std::min_element(group.begin(), group.end(), [&](int a, int b) {
        // The lowest free member: the same cell whatever order the search found the group in.
        const bool fa = !board.at(a).HasUnhittableBlocker(), fb = !board.at(b).HasUnhittableBlocker();
        return fa != fb ? fa : a < b;
      }));
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// A share of an amount, from 0 to 1; a goal of nothing is met.
double Share(double got, int amount) {
  return amount > 0 ? std::min(1.0, got / amount) : 1;
}

double BlockGoalPart(const BoardModel& board, const Game::Common::CollectBlockGoal& goal) {
  const auto& collected = board.gameState.collectedBlocks;
  auto it = collected.find(goal.blockType);
  double got = it == collected.end() ? 0 : it->second;
  // A stone that has taken a hit shows its crack: a player counts it as partly broken.
  const int sustainability = Game::Common::KindInfo(goal.blockType).sustainability;
  if (sustainability > 1)
    for (const auto& cell : board.cells)
      if (cell.tile.IsBlock(goal.blockType)) got += static_cast<double>(cell.damage) / sustainability;
  return Share(got, goal.amount);
}

// How far one goal is met, from 0 to 1.
double GoalPart(const BoardModel& board, const Game::Common::Goal& goal) {
  using namespace Game::Common;
  const GameState& state = board.gameState;
  if (const auto* score = dynamic_cast<const ReachScoreGoal*>(&goal))
    return Share(static_cast<double>(state.score), score->score);
  if (const auto* block = dynamic_cast<const CollectBlockGoal*>(&goal)) return BlockGoalPart(board, *block);
  if (const auto* blocker = dynamic_cast<const CollectBlockerGoal*>(&goal)) {
    auto it = state.collectedBlockers.find(blocker->blockerType);
    const int got = it == state.collectedBlockers.end() ? 0 : it->second;
    return Share(static_cast<double>(got), blocker->amount);
  }
  return 1;
}

}  // namespace

double GoalProgress(const BoardModel& board) {
  double progress = 0;
  for (const auto& goal : board.level().goals) progress += GoalPart(board, *goal);
  return progress;
}

namespace {

// Calls visit(cell, weight) for each collectable the goals still need, weight being one over its goal's
// amount.
template <typename Visit>
void ForNeededCollectables(const BoardModel& board, Visit visit) {
  const auto& needed = board.rules().neededCollectables;
  if (needed.empty()) return;
  const auto& collected = board.gameState.collectedBlocks;
  for (int i = 0; i < static_cast<int>(board.cells.size()); ++i) {
    const auto& tile = board.at(i).tile;
    if (!tile.IsCollectable()) continue;
    auto want = needed.find(tile.block());
    if (want == needed.end() || want->second <= 0) continue;
    auto got = collected.find(tile.block());
    if (got != collected.end() && got->second >= want->second) continue;
    visit(i, 1.0 / want->second);
  }
}

}  // namespace

double CollectableDepth(const BoardModel& board) {
  double depth = 0;
  if (board.height <= 0) return depth;
  ForNeededCollectables(board, [&](int idx, double weight) {
    depth += static_cast<double>(idx / board.width + 1) / board.height * weight;
  });
  return depth;
}

namespace {

// How much a collectable's way down counts against collecting it: half, so that collecting still gains.
constexpr double kDepthWeight = 0.5;
// A colour block right under a collectable often stands alone; a player then works around it, so that a
// match for it comes in. Each cell cleared next to it counts as much as the collectable coming two rows
// down (kNeighbourWeight over kDepthWeight), each cell two steps away half that.
constexpr double kNeighbourWeight = 1;

// The cells around the colour block under each needed collectable, with the worth of clearing them.
std::vector<std::pair<int, double>> AroundTheBlocksUnder(const BoardModel& board) {
  std::vector<std::pair<int, double>> out;
  ForNeededCollectables(board, [&](int idx, double weight) {
    const int x = idx % board.width, under = idx / board.width + 1;
    if (under >= board.height || !board.at(board.Index(x, under)).tile.IsColorBlock()) return;
    for (int y = under - 1; y <= std::min(board.height - 1, under + 2); ++y)
      for (int dx = -2; dx <= 2; ++dx) {
        const int steps = std::abs(dx) + std::abs(y - under);
        // The collectable's own column is what the way down already counts.
        if (dx == 0 || steps > 2 || x + dx < 0 || x + dx >= board.width) continue;
        out.push_back({board.Index(x + dx, y), kNeighbourWeight * weight / board.height / steps});
      }
  });
  return out;
}

// The greedy value of a tap: what it does at once, before any refill (the refills are not known).
double TapValue(const BoardModel& board, int idx) {
  // Assigned rather than copied: the scratch board keeps its cells' storage and its maps' nodes.
  thread_local BoardModel trial;
  trial = board;
  // A fixed generator: a colour bomb's colour or a line bomb's direction is a guess, not a peek.
  Engine::Random guess(0x5eed);
  const bool collecting = !board.rules().neededCollectables.empty();
  const double before = GoalProgress(trial) + kDepthWeight * CollectableDepth(trial);
  const auto around = collecting ? AroundTheBlocksUnder(trial) : std::vector<std::pair<int, double>>{};
  const TurnResult result = trial.Tap(idx, guess);
  if (result.kind != TurnResult::Kind::Group && result.kind != TurnResult::Kind::Booster) return -1;
  double cleared = 0;
  for (const auto& [cell, worth] : around)
    if (trial.at(cell).tile.IsNone()) cleared += worth;
  // Where collectables are asked for, the falls count: a player sees which column a tap lowers, and the
  // falls do not depend on the refills (the guess only stands in for them).
  if (collecting) trial.Settle(guess);
  const double gained = GoalProgress(trial) + kDepthWeight * CollectableDepth(trial) - before + cleared;
  double value = gained * 1000;
  if (result.boosterCreated) value += 60;
  if (result.kind == TurnResult::Kind::Booster) value += 40;
  value += static_cast<double>(result.cells.size());
  return value;
}

int Greedy(const BoardModel& board, const std::vector<int>& candidates) {
  int best = -1;
  double bestValue = -2;
  for (int idx : candidates) {
    const double value = TapValue(board, idx);
    if (value > bestValue) {
      bestValue = value;
      best = idx;
    }
  }
  return best;
}

// An imagined tap: the turn and its falls at once, a move off a moves level's limit.
void Imagine(BoardModel& board, int idx, int& limit, Engine::Random& world) {
  const TurnResult turn = board.Tap(idx, world);
  const bool moved = turn.kind == TurnResult::Kind::Group || turn.kind == TurnResult::Kind::Booster;
  if (moved && board.level().limitType == Game::Common::LimitType::Moves) limit = std::max(limit - 1, 0);
  board.Settle(world);
}

// A rollout's worth: a won board above every other, then goal progress and the limit left.
double RolloutValue(BoardModel board, int limit, int first, Engine::Random& world, int depth) {
  Imagine(board, first, limit, world);
  for (int step = 0; step < depth; ++step) {
    if (board.AllGoalsComplete()) return 1000 + limit;
    if (limit <= 0) break;
    const int next = Greedy(board, Candidates(board));
    if (next < 0) break;
    Imagine(board, next, limit, world);
  }
  if (board.AllGoalsComplete()) return 1000 + limit;
  return (GoalProgress(board) + kDepthWeight * CollectableDepth(board)) * 100;
}

}  // namespace

int ChooseTap(BotKind kind, const Game::Common::Round& round, Engine::Random& botRandom,
              const SearchBudget& budget) {
  const BoardModel& board = round.Board();
  const std::vector<int> candidates = Candidates(board);
  if (candidates.empty()) return -1;
  switch (kind) {
    case BotKind::Random:
      return candidates[static_cast<size_t>(botRandom.Range(0, static_cast<int>(candidates.size())))];
    case BotKind::Greedy:
      return Greedy(board, candidates);
    case BotKind::Search: {
      std::vector<std::pair<double, int>> ranked;
      ranked.reserve(candidates.size());
      for (int idx : candidates) ranked.push_back({TapValue(board, idx), idx});
      std::stable_sort(ranked.begin(), ranked.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      if (static_cast<int>(ranked.size()) > budget.candidates)
        ranked.resize(static_cast<size_t>(budget.candidates));
      int best = ranked.front().second;
      double bestValue = -1;
      for (const auto& [value, idx] : ranked) {
        double total = 0;
        for (int r = 0; r < budget.rollouts; ++r) {
          // Imagined refills from the bot's own generator: the game's are unknown to it.
          Engine::Random imagined(botRandom.Next() | (static_cast<uint64_t>(botRandom.Next()) << 32));
          total += RolloutValue(board, round.Limit(), idx, imagined, budget.depth);
        }
        if (total > bestValue) {
          bestValue = total;
          best = idx;
        }
      }
      return best;
    }
  }
  return -1;
}

}  // namespace Brixel::Sim
