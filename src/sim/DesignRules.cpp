// The design rules of a level, as `brixel check` and the studio apply them.
#include "sim/DesignRules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "board/BoardModel.h"
#include "board/Goal.h"
#include "board/LevelTile.h"
#include "board/TileKinds.h"
#include "sim/Bots.h"

namespace Brixel::Sim {

using namespace Brixel::Game::Common;

namespace {

// The board must stay tappable on the smallest phone screen the game lays out for: at 540 x 960 the
// board area is 508 x 568 px, and a cell needs at least 40 px (about 7 mm on a phone).
constexpr float kBoardAreaWidth = 508;
constexpr float kBoardAreaHeight = 568;
constexpr float kMinCellPixels = 40;
// Deals of a board with random blocks that must all start with a playable group.
constexpr int kDeals = 20;

using Rule = void (*)(const Level&, const GameConfiguration&, std::vector<DesignProblem>&);

std::string GoalPlace(size_t i) {
  return "goals[" + std::to_string(i) + "]";
}

// The blocks of each kind the board starts with.
std::map<BlockType, int> BlocksOnBoard(const Level& level) {
  std::map<BlockType, int> onBoard;
  for (const auto& tile : level.tiles)
    if (const auto* block = dynamic_cast<const BlockTile*>(tile.get())) ++onBoard[block->type];
  return onBoard;
}

// The overlays the board starts with, counted as their breaking counts them.
std::map<BlockerType, int> LayersOnBoard(const Level& level, const GameConfiguration& config) {
  Engine::Random random(1);
  const BoardModel board(level, config, random);
  std::map<BlockerType, int> layers;
  for (const Cell& cell : board.cells)
    for (int i = 0; i < cell.layers; ++i) {
      const BlockerType type = cell.overlays[static_cast<size_t>(i)];
      ++layers[type];
      if (type == BlockerType::IceX2) ++layers[BlockerType::Ice];
    }
  return layers;
}

// Why a goal of collecting blocks cannot be met with the `have` on the board and those that come, or nothing.
std::optional<std::string> UnmetBlockGoal(const Level& level, const CollectBlockGoal& collect, int have) {
  const BlockType kind = collect.blockType;
  if (have >= collect.amount) return std::nullopt;
  const std::string asked = "asks for " + std::to_string(collect.amount) + " " + std::string(ToString(kind));
  if (IsCollectableType(kind)) {
    if (level.collectableChance > 0) return std::nullopt;
    return asked + " but the board holds " + std::to_string(have) +
           " and collectableChance is 0, so no more come";
  }
  for (ColorBlockType color : level.availableColors)
    if (BlockOfColor(color) == kind) return std::nullopt;
  return asked + ", which is not in availableColors, and the board holds " + std::to_string(have);
}

void GoalsThatCannotBeMet(const Level& level, const GameConfiguration& config,
                          std::vector<DesignProblem>& out) {
  std::map<BlockType, int> onBoard = BlocksOnBoard(level);
  std::map<BlockerType, int> layers = LayersOnBoard(level, config);
  for (size_t i = 0; i < level.goals.size(); ++i) {
    const Goal* goal = level.goals[i].get();
    if (const auto* collect = dynamic_cast<const CollectBlockGoal*>(goal)) {
      if (auto why = UnmetBlockGoal(level, *collect, onBoard[collect->blockType]))
        out.push_back({GoalPlace(i), *why});
    } else if (const auto* blocker = dynamic_cast<const CollectBlockerGoal*>(goal)) {
      const int have = layers[blocker->blockerType];
      if (have < blocker->amount)
        out.push_back({GoalPlace(i), "asks for " + std::to_string(blocker->amount) + " " +
                                         std::string(ToString(blocker->blockerType)) +
                                         " but the board holds only " + std::to_string(have) +
                                         " (overlays never come back)"});
    }
  }
}

void StarsThatDoNotRise(const Level& level, const GameConfiguration&, std::vector<DesignProblem>& out) {
  if (level.score1 < 1)
    out.push_back({"score1", "is " + std::to_string(level.score1) + ": the first star must need a score"});
  if (level.score2 <= level.score1)
    out.push_back({"score2", "is " + std::to_string(level.score2) + ", not above score1 (" +
                                 std::to_string(level.score1) + ")"});
  if (level.score3 <= level.score2)
    out.push_back({"score3", "is " + std::to_string(level.score3) + ", not above score2 (" +
                                 std::to_string(level.score2) + ")"});
}

void LimitBelowOne(const Level& level, const GameConfiguration&, std::vector<DesignProblem>& out) {
  if (level.limit < 1)
    out.push_back({"limit", "is " + std::to_string(level.limit) + ": a level needs at least 1"});
}

void BoardThatDoesNotFit(const Level& level, const GameConfiguration&, std::vector<DesignProblem>& out) {
  if (level.width < 1 || level.height < 1) return;
  const float cell = std::min(kBoardAreaWidth / static_cast<float>(level.width),
                              kBoardAreaHeight / static_cast<float>(level.height));
  if (cell < kMinCellPixels)
    out.push_back({"width", std::to_string(level.width) + " x " + std::to_string(level.height) +
                                " cells are " + std::to_string(static_cast<int>(cell)) +
                                " px each at 540x960, below the " +
                                std::to_string(static_cast<int>(kMinCellPixels)) + " px a tap needs"});
}

void NoPlayableGroupAtTheStart(const Level& level, const GameConfiguration& config,
                               std::vector<DesignProblem>& out) {
  int stuck = 0;
  for (int deal = 1; deal <= kDeals; ++deal) {
    Engine::Random random(static_cast<uint64_t>(deal));
    const BoardModel board(level, config, random);
    if (Candidates(board).empty()) ++stuck;
  }
  if (stuck > 0)
    out.push_back({"tiles", "the board starts without a playable group in " + std::to_string(stuck) + " of " +
                                std::to_string(kDeals) + " deals"});
}

constexpr Rule kDesignRules[] = {GoalsThatCannotBeMet, StarsThatDoNotRise, LimitBelowOne, BoardThatDoesNotFit,
                                 NoPlayableGroupAtTheStart};

}  // namespace

std::vector<DesignProblem> DesignProblems(const Level& level, const GameConfiguration& config) {
  std::vector<DesignProblem> problems;
  for (const auto& problem : level.FindProblems()) problems.push_back({problem.path, problem.message});
  if (!problems.empty()) return problems;  // the design rules need a level the game can load
  for (Rule rule : kDesignRules) rule(level, config, problems);
  return problems;
}

}  // namespace Brixel::Sim
