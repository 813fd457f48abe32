// brixel check: the readers' own errors, then design rules, for every level and the configuration.
#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "app/CheckCommand.h"
#include "base/PrintableText.h"
#include "board/BoardModel.h"
#include "board/GameConfiguration.h"
#include "board/Goal.h"
#include "board/Level.h"
#include "board/LevelTile.h"
#include "board/TileKinds.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/Bots.h"

namespace Brixel::App {

using Brixel::Core::FileUtils;
using namespace Brixel::Game::Common;

namespace {

namespace fs = std::filesystem;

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

// The overlays the board starts with, counted as their breaking counts them.
std::map<BlockerType, int> StartingOverlays(const Level& level, const GameConfiguration& config) {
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

bool Refilled(const Level& level, BlockType kind) {
  for (ColorBlockType color : level.availableColors)
    if (BlockOfColor(color) == kind) return true;
  return false;
}

void GoalsThatCannotBeMet(const Level& level, const GameConfiguration& config,
                          std::vector<DesignProblem>& out) {
  std::map<BlockType, int> onBoard;
  for (const auto& tile : level.tiles)
    if (const auto* block = dynamic_cast<const BlockTile*>(tile.get())) ++onBoard[block->type];
  std::map<BlockerType, int> layers = StartingOverlays(level, config);
  for (size_t i = 0; i < level.goals.size(); ++i) {
    const Goal* goal = level.goals[i].get();
    if (const auto* collect = dynamic_cast<const CollectBlockGoal*>(goal)) {
      const BlockType kind = collect->blockType;
      const int have = onBoard[kind];
      if (IsCollectableType(kind)) {
        if (level.collectableChance <= 0 && have < collect->amount)
          out.push_back({GoalPlace(i), "asks for " + std::to_string(collect->amount) + " " +
                                           std::string(ToString(kind)) + " but the board holds " +
                                           std::to_string(have) +
                                           " and collectableChance is 0, so no more come"});
        continue;
      }
      if (!Refilled(level, kind) && have < collect->amount)
        out.push_back({GoalPlace(i),
                       "asks for " + std::to_string(collect->amount) + " " + std::string(ToString(kind)) +
                           ", which is not in availableColors, and the board holds " + std::to_string(have)});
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
    if (Brixel::Sim::Candidates(board).empty()) ++stuck;
  }
  if (stuck > 0)
    out.push_back({"tiles", "the board starts without a playable group in " + std::to_string(stuck) + " of " +
                                std::to_string(kDeals) + " deals"});
}

constexpr Rule kDesignRules[] = {GoalsThatCannotBeMet, StarsThatDoNotRise, LimitBelowOne, BoardThatDoesNotFit,
                                 NoPlayableGroupAtTheStart};

bool IsConfigurationFile(const std::string& path) {
  return fs::path(path).filename().string().rfind("game_configuration", 0) == 0;
}

// The number a level file's name gives (assets/Levels/N.json), or 0.
int NumberInName(const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  if (stem.empty() || stem.size() > 9 || stem.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(stem);
}

GameConfiguration ShippedConfiguration() {
  return FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
}

// The shipped configuration and levels, in the order of their numbers.
std::vector<std::string> ShippedFiles() {
  std::vector<std::string> files;
  for (const fs::path& dir : Brixel::Engine::Resources::Roots()) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "game_configuration.json", ec))
      files.push_back((dir / "game_configuration.json").string());
    for (const auto& entry : fs::directory_iterator(dir / "Levels", ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return NumberInName(a) != NumberInName(b) ? NumberInName(a) < NumberInName(b) : a < b;
  });
  return files;
}

// The map shows its levels without holes: the shipped ones from 1, the files given from their first. Prints
// each hole and returns how many there are.
int MissingLevels(const std::set<int>& ids, bool shipped, std::ostream& out) {
  if (ids.empty()) return 0;
  int missing = 0;
  int expected = shipped ? 1 : *ids.begin();
  for (int id : ids) {
    if (id != expected) {
      out << "Levels: level " << expected << " is missing (the next is " << id << ")\n";
      ++missing;
    }
    expected = id + 1;
  }
  return missing;
}

}  // namespace

std::vector<DesignProblem> LevelDesignProblems(const std::string& levelJson, const std::string& name) {
  const Level level = FileUtils::ParseJsonText<Level>(levelJson, name);
  const GameConfiguration config = ShippedConfiguration();
  std::vector<DesignProblem> problems;
  for (const auto& problem : level.FindProblems()) problems.push_back({problem.path, problem.message});
  if (!problems.empty()) return problems;  // the design rules need a level the game can load
  for (Rule rule : kDesignRules) rule(level, config, problems);
  return problems;
}

void AddCheckOptions(CLI::App& check, CheckOptions& options) {
  check.add_option(
      "files", options.files,
      "Level files and configuration files (default: every shipped level and the configuration)");
}

int RunCheck(const CheckOptions& options, std::ostream& out) {
  const bool shipped = options.files.empty();
  const std::vector<std::string> files = shipped ? ShippedFiles() : options.files;
  int problems = 0;
  auto report = [&](const std::string& file, const std::string& place, const std::string& message) {
    out << Brixel::Engine::PrintableText(file) << ": " << (place.empty() ? "" : place + ": ")
        << Brixel::Engine::PrintableText(message, 1000) << "\n";
    ++problems;
  };
  std::set<int> ids;
  for (const std::string& file : files) {
    const std::string name = Brixel::Engine::PrintableText(file);
    try {
      const std::string text = FileUtils::ReadFile(file);
      if (IsConfigurationFile(file)) {
        FileUtils::ParseJsonText<GameConfiguration>(text, name);
        continue;
      }
      const Level level = FileUtils::ParseJsonText<Level>(text, name);
      ids.insert(level.id);
      const int named = NumberInName(file);
      if (named != 0 && named != level.id)
        report(
            file, "id",
            "is " + std::to_string(level.id) + " but the file is named " + std::to_string(named) + ".json");
      for (const DesignProblem& p : LevelDesignProblems(text, name)) report(file, p.place, p.message);
    } catch (const Brixel::Core::DataFileError& e) {
      report(file, e.Path(), e.Message());
    } catch (const std::exception& e) {
      report(file, "", e.what());
    }
  }
  problems += MissingLevels(ids, shipped, out);
  return problems == 0 ? 0 : 1;
}

}  // namespace Brixel::App
