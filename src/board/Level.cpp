// The level model's deep copy and the rules every level file must meet.
#include "board/Level.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/TileKinds.h"

namespace Brixel::Game::Common {

namespace {

// The index counts from 0 in file order, and the text has the same form as the JSON reader's
// paths, so TilePath(12) gives "tiles[12]" and a caller can append ".type" to it.
std::string TilePath(std::size_t index) {
  return "tiles[" + std::to_string(index) + "]";
}
std::string GoalPath(std::size_t index) {
  return "goals[" + std::to_string(index) + "]";
}

// A null goal, a goal of another kind and a CollectBlockGoal for an ordinary block all give null.
// The result points into the goal passed in and owns nothing.
const CollectBlockGoal* AsCollectableGoal(const Goal* goal) {
  auto* collect = dynamic_cast<const CollectBlockGoal*>(goal);
  return collect && IsCollectableType(collect->blockType) ? collect : nullptr;
}

}  // namespace

// The tiles and goals are held through owning pointers, so the copy is written out by hand. A
// member added to Level must be added to this list too, or copies would silently keep its default.
Level::Level(const Level& other)
    : id(other.id),
      width(other.width),
      height(other.height),
      limitType(other.limitType),
      limit(other.limit),
      penalty(other.penalty),
      availableColors(other.availableColors),
      score1(other.score1),
      score2(other.score2),
      score3(other.score3),
      awardBoostersWithRemainingMoves(other.awardBoostersWithRemainingMoves),
      awardedBoosterType(other.awardedBoosterType),
      collectableChance(other.collectableChance),
      availableBoosters(other.availableBoosters) {
  tiles.reserve(other.tiles.size());
  // A null entry stays null instead of being dropped, so each index still means the same cell in
  // the copy.
  for (const auto& tile : other.tiles) tiles.push_back(tile ? tile->Clone() : nullptr);
  goals.reserve(other.goals.size());
  for (const auto& goal : other.goals) goals.push_back(goal ? goal->Clone() : nullptr);
}

// The whole copy is built first, so an exception while cloning leaves this level as it was. The
// temporary must reach a move assignment; if this were the only assignment operator, the line
// would call itself without end.
Level& Level::operator=(const Level& other) {
  if (this != &other) *this = Level(other);
  return *this;
}

namespace {

// The problems found so far, in the order the checks run.
struct ProblemList {
  std::vector<LevelProblem> problems;

  void Add(std::string path, std::string message) {
    problems.push_back({std::move(path), std::move(message)});
  }
  // Both bounds are allowed, and a value adds at most one problem: width 0 with a minimum of 1
  // reads "must be at least 1, got 0".
  void InRange(const std::string& path, long long value, long long min, long long max) {
    if (value < min)
      Add(path, "must be at least " + std::to_string(min) + ", got " + std::to_string(value));
    else if (value > max)
      Add(path, "must be at most " + std::to_string(max) + ", got " + std::to_string(value));
  }
};

void CheckSize(const Level& level, ProblemList& out) {
  out.InRange("id", level.id, 0, kMaxLevelId);
  out.InRange("width", level.width, 1, kMaxBoardSide);
  out.InRange("height", level.height, 1, kMaxBoardSide);
  // A side out of range has already been reported, and comparing the tile count with its product
  // would only add a misleading second problem.
  if (level.width < 1 || level.height < 1 || level.width > kMaxBoardSide || level.height > kMaxBoardSide)
    return;
  // For a 3 x 2 level this is 6, so a list of 5 tiles is reported under "tiles".
  const std::int64_t cells = static_cast<std::int64_t>(level.width) * level.height;
  if (static_cast<std::int64_t>(level.tiles.size()) != cells)
    out.Add("tiles", "holds " + std::to_string(level.tiles.size()) + " entries, but width x height is " +
                         std::to_string(level.width) + " x " + std::to_string(level.height) + " = " +
                         std::to_string(cells));
}

// Every cell that is part of the board can be refilled, and refills are random colour blocks.
void CheckColors(const Level& level, ProblemList& out) {
  if (!level.availableColors.empty()) return;
  std::optional<std::size_t> randomCell, playableCell;
  for (std::size_t i = 0; i < level.tiles.size(); ++i) {
    auto* block = dynamic_cast<const BlockTile*>(level.tiles[i].get());
    if (block && block->type == BlockType::RandomBlock && !randomCell) randomCell = i;
    // Null entries and boosters count as playable too; only an Empty block does not. A board made
    // entirely of Empty blocks may therefore have no colours.
    if ((!block || block->type != BlockType::Empty) && !playableCell) playableCell = i;
  }
  // One problem is enough for the empty list, and a RandomBlock is named first because it points
  // to a definite cell.
  if (randomCell)
    out.Add("availableColors", "is empty, but " + TilePath(*randomCell) + " is a RandomBlock");
  else if (playableCell)
    out.Add("availableColors", "is empty, but refills of the board draw their colours from it");
}

// One goal per collectable kind, and one for every collectable placed.
void CheckCollectables(const Level& level, ProblemList& out) {
  std::map<BlockType, std::size_t> goalFor;
  for (std::size_t i = 0; i < level.goals.size(); ++i) {
    const CollectBlockGoal* collect = AsCollectableGoal(level.goals[i].get());
    if (!collect) continue;
    // emplace keeps the earlier entry, so if goals 0, 2 and 3 ask for the same collectable, goals
    // 2 and 3 are each reported against goals[0].
    auto [it, inserted] = goalFor.emplace(collect->blockType, i);
    if (!inserted)
      out.Add(GoalPath(i) + ".blockType", "a second CollectBlockGoal for " +
                                              std::string(ToString(collect->blockType)) + "; the first is " +
                                              GoalPath(it->second));
  }
  // Each uncovered cell gets its own problem. The reverse is accepted: a goal may ask for a
  // collectable that no tile places.
  for (std::size_t i = 0; i < level.tiles.size(); ++i) {
    auto* block = dynamic_cast<const BlockTile*>(level.tiles[i].get());
    if (block && IsCollectableType(block->type) && !goalFor.contains(block->type))
      out.Add(TilePath(i) + ".type", std::string(ToString(block->type)) +
                                         " is placed, but no CollectBlockGoal in goals asks for it");
  }
}

// Goals are told apart by their runtime type, and a null entry matches none of the casts and is
// skipped. An amount or score of 0 is valid.
void CheckGoalNumbers(const Level& level, ProblemList& out) {
  for (std::size_t i = 0; i < level.goals.size(); ++i) {
    if (auto* score = dynamic_cast<const ReachScoreGoal*>(level.goals[i].get()))
      out.InRange(GoalPath(i) + ".score", score->score, 0, std::numeric_limits<int>::max());
    else if (auto* block = dynamic_cast<const CollectBlockGoal*>(level.goals[i].get()))
      out.InRange(GoalPath(i) + ".amount", block->amount, 0, kMaxGoalAmount);
    else if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(level.goals[i].get()))
      out.InRange(GoalPath(i) + ".amount", blocker->amount, 0, kMaxGoalAmount);
  }
}

}  // namespace

// Checks do not stop at the first failure, so one call lists everything found, and an empty result
// means no rule was broken. The tile checks loop over the actual tile list, not width x height, so
// they can run even after a size problem.
std::vector<LevelProblem> Level::FindProblems() const {
  ProblemList out;
  CheckSize(*this, out);
  CheckColors(*this, out);
  // Only the presence of an entry is checked, not its value. Walking the name table means a type
  // added there is required here as well.
  for (const auto& entry : kBoosterTypeNames)
    if (!availableBoosters.contains(entry.value))
      out.Add("availableBoosters",
              "has no entry for " + std::string(entry.name) + " (every booster type must be listed)");
  CheckCollectables(*this, out);
  if (collectableChance < 0 || collectableChance > 100)
    out.Add("collectableChance", "must be between 0 and 100, got " + std::to_string(collectableChance));
  out.InRange("limit", limit, 1, kMaxLimit);
  // A penalty of 0 or less means none, so only its size is bounded.
  out.InRange("penalty", penalty, std::numeric_limits<int>::min(), kMaxLimit);
  CheckGoalNumbers(*this, out);
  // No int exceeds the upper bound, so in effect these three checks refuse only negative scores.
  out.InRange("score1", score1, 0, std::numeric_limits<int>::max());
  out.InRange("score2", score2, 0, std::numeric_limits<int>::max());
  out.InRange("score3", score3, 0, std::numeric_limits<int>::max());
  // A member of a local object is not moved implicitly on return, so without std::move the list
  // would be copied.
  return std::move(out.problems);
}

}  // namespace Brixel::Game::Common
