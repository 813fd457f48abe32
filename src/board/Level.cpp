// The level model's deep copy and the rules every level file must meet.
#include "board/Level.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "board/TileKinds.h"

namespace Brixel::Game::Common {

namespace {

// Builds and checks the level model: copying a level clones its tiles and goals one by one, and
// FindProblems reads the finished level and reports the rules it breaks. FindProblems changes
// nothing and does not stop at the first failure; it gathers problems in a fixed order, so one
// pass can report several. Some checks build on earlier ones: the cell count is compared only for
// sides within bounds, and placed collectables are matched against a goal map filled just before.
// The path helpers count from 0, so the thirteenth tile is "tiles[12]".
std::string TilePath(std::size_t index) {
  return "tiles[" + std::to_string(index) + "]";
}
std::string GoalPath(std::size_t index) {
  return "goals[" + std::to_string(index) + "]";
}

// Null for a null goal, for another kind of goal and for a CollectBlockGoal on an ordinary block.
// Two goals for Block3 are therefore not duplicates to FindProblems, while two for Collectable1
// are.
const CollectBlockGoal* AsCollectableGoal(const Goal* goal) {
  auto* collect = dynamic_cast<const CollectBlockGoal*>(goal);
  return collect && IsCollectableType(collect->blockType) ? collect : nullptr;
}

}  // namespace

// Written by hand because the unique_ptr vectors cannot be copied. A field added to Level must be
// added to this list too, or copies silently keep its default.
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
  // A null entry stays null in its place, so tile indexes still match their cells in the copy.
  for (const auto& tile : other.tiles) tiles.push_back(tile ? tile->Clone() : nullptr);
  goals.reserve(other.goals.size());
  for (const auto& goal : other.goals) goals.push_back(goal ? goal->Clone() : nullptr);
}

Level& Level::operator=(const Level& other) {
  // The copy is completed first and then moved in by the noexcept move assignment, so a Clone that
  // throws leaves this level as it was.
  if (this != &other) *this = Level(other);
  return *this;
}

std::vector<LevelProblem> Level::FindProblems() const {
  std::vector<LevelProblem> problems;
  auto add = [&problems](std::string path, std::string message) {
    problems.push_back({std::move(path), std::move(message)});
  };

  // Both bounds are inclusive and a value gives at most one problem: width 51 reports "must be at
  // most 50, got 51".
  const auto inRange = [&add](const std::string& path, long long value, long long min, long long max) {
    if (value < min)
      add(path, "must be at least " + std::to_string(min) + ", got " + std::to_string(value));
    else if (value > max)
      add(path, "must be at most " + std::to_string(max) + ", got " + std::to_string(value));
  };

  inRange("id", id, 0, kMaxLevelId);
  inRange("width", width, 1, kMaxBoardSide);
  inRange("height", height, 1, kMaxBoardSide);
  // With a side out of bounds the count would only repeat that error, so it is skipped. A 9 x 9
  // board with 80 entries is reported here against 81.
  if (width >= 1 && height >= 1 && width <= kMaxBoardSide && height <= kMaxBoardSide) {
    std::int64_t cells = static_cast<std::int64_t>(width) * height;
    if (static_cast<std::int64_t>(tiles.size()) != cells)
      add("tiles", "holds " + std::to_string(tiles.size()) + " entries, but width x height is " +
                       std::to_string(width) + " x " + std::to_string(height) + " = " +
                       std::to_string(cells));
  }

  // Every cell that is part of the board can be refilled, and refills are random colour blocks.
  if (availableColors.empty()) {
    // The first cell of each sort is enough for the message. A booster or a null entry counts as
    // playable because it is not an Empty block; a board of Empty blocks alone may go without
    // colours.
    std::optional<std::size_t> randomCell, playableCell;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      auto* block = dynamic_cast<const BlockTile*>(tiles[i].get());
      if (block && block->type == BlockType::RandomBlock && !randomCell) randomCell = i;
      if ((!block || block->type != BlockType::Empty) && !playableCell) playableCell = i;
    }
    if (randomCell)
      add("availableColors", "is empty, but " + TilePath(*randomCell) + " is a RandomBlock");
    else if (playableCell)
      add("availableColors", "is empty, but refills of the board draw their colours from it");
  }

  // Only the presence of the key counts; a booster listed as false passes.
  for (const auto& entry : kBoosterTypeNames)
    if (!availableBoosters.contains(entry.value))
      add("availableBoosters",
          "has no entry for " + std::string(entry.name) + " (every booster type must be listed)");

  // Maps each collectable kind to its first goal. emplace keeps that first index, so with goals 1,
  // 3 and 4 all for Collectable1, both 3 and 4 are reported and both name goals[1].
  std::map<BlockType, std::size_t> goalFor;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    const CollectBlockGoal* collect = AsCollectableGoal(goals[i].get());
    if (!collect) continue;
    auto [it, inserted] = goalFor.emplace(collect->blockType, i);
    if (!inserted)
      add(GoalPath(i) + ".blockType", "a second CollectBlockGoal for " +
                                          std::string(ToString(collect->blockType)) + "; the first is " +
                                          GoalPath(it->second));
  }

  // Needs the complete goalFor map, so it runs after the goals loop. Each offending cell gets its
  // own problem; a goal whose kind is not placed is accepted.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    auto* block = dynamic_cast<const BlockTile*>(tiles[i].get());
    if (block && IsCollectableType(block->type) && !goalFor.contains(block->type))
      add(TilePath(i) + ".type",
          std::string(ToString(block->type)) + " is placed, but no CollectBlockGoal in goals asks for it");
  }

  if (collectableChance < 0 || collectableChance > 100)
    add("collectableChance", "must be between 0 and 100, got " + std::to_string(collectableChance));

  inRange("limit", limit, 1, kMaxLimit);
  // A penalty of 0 or less means none, so only its size is bounded.
  inRange("penalty", penalty, std::numeric_limits<int>::min(), kMaxLimit);
  // The amount rule covers every CollectBlockGoal, not only collectables. A null goal or one of
  // another kind matches no branch and is passed over.
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (auto* score = dynamic_cast<const ReachScoreGoal*>(goals[i].get()))
      inRange(GoalPath(i) + ".score", score->score, 0, std::numeric_limits<int>::max());
    else if (auto* block = dynamic_cast<const CollectBlockGoal*>(goals[i].get()))
      inRange(GoalPath(i) + ".amount", block->amount, 0, kMaxGoalAmount);
    else if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(goals[i].get()))
      inRange(GoalPath(i) + ".amount", blocker->amount, 0, kMaxGoalAmount);
  }
  // Each score is checked alone, and only a negative one can fail, since the upper bound is the
  // largest int.
  inRange("score1", score1, 0, std::numeric_limits<int>::max());
  inRange("score2", score2, 0, std::numeric_limits<int>::max());
  inRange("score3", score3, 0, std::numeric_limits<int>::max());
  return problems;
}

}  // namespace Brixel::Game::Common
