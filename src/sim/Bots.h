// Playtesting bots: each picks the next tap from what a player sees (the board, the goals, the limit),
// never from the game's generator, so the refills to come stay unknown to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Random.h"
#include "board/BoardModel.h"
#include "board/Round.h"

namespace Brixel::Sim {

enum class BotKind { Random, Greedy, Search };

struct BotInfo {
  BotKind kind;
  std::string_view name;
  std::string_view description;
};
inline constexpr BotInfo kBots[] = {
    {BotKind::Random, "random", "uniform over the tappable groups and boosters"},
    {BotKind::Greedy, "greedy",
     "goal progress (collectables brought down count) first, then boosters, then group size; no lookahead"},
    {BotKind::Search, "search", "Monte-Carlo rollouts of the best candidates with a budget per move"},
};
std::optional<BotKind> BotNamed(std::string_view name);
std::string_view BotName(BotKind kind);

// One cell per tappable group of two or more (a member free of chains) and every tappable booster, in
// cell order.
std::vector<int> Candidates(const Game::Common::BoardModel& board);

// How much of the goals a board has met, weighted so that each goal counts the same: 0 to the number of
// goals. A block that takes several hits counts its hits so far.
double GoalProgress(const Game::Common::BoardModel& board);

// How far down the board the collectables that the goals still need have come: each one adds its row
// (1 on the top row, height on the bottom) over height, weighted by its goal's amount as GoalProgress
// weights a goal. 0 on a level without collectables.
double CollectableDepth(const Game::Common::BoardModel& board);

// The search bot's budget per move: this many best greedy candidates, each tried with this many rollouts
// of this many greedy taps.
struct SearchBudget {
  int candidates = 4;
  int rollouts = 3;
  int depth = 6;
};

// The cell to tap, or -1 when the board has no candidate: from the round's board and limit, as a player
// sees them. botRandom is the bot's own generator.
int ChooseTap(BotKind kind, const Game::Common::Round& round, Engine::Random& botRandom,
              const SearchBudget& budget = {});

}  // namespace Brixel::Sim
