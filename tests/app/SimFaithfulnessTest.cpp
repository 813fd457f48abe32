// The sim's plays replayed through `brixel script` end on the same board and score: the board model the
// bots play and the game scene cannot drift apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "app/Commands.h"
#include "board/TileTypes.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/Campaign.h"
#include "sim/Round.h"

namespace {

namespace fs = std::filesystem;
using namespace Brixel::Game::Common;

// The tile of a model cell as the script's state names it.
nlohmann::json TileName(const Cell& cell) {
  if (cell.tile.IsNone()) return nullptr;
  if (cell.tile.IsBooster()) return std::string(ToString(cell.tile.booster()));
  return std::string(ToString(cell.tile.block()));
}

// A tap waits until its falls, a collection and the falls after it have ended on screen (the game's taps
// hit what is drawn); a regeneration waits for the idle hint search (5 s) and its popup.
std::string ScriptOf(const Brixel::Sim::RoundResult& play, int width) {
  std::ostringstream script;
  for (int cell : play.tapCells) {
    if (cell == Brixel::Sim::RoundResult::kRegenerated)
      script << "wait 5.2\nwait 3.2\n";
    else
      script << "tap " << cell % width << " " << cell / width << "\nwait 1.3\n";
  }
  // Long enough for the award of the moves left to finish.
  script << "wait 40\n";
  return script.str();
}

TEST(SimFaithfulness, PlaysOfTheBotsEndTheSameThroughTheGame) {
  const auto config = Brixel::Core::FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
  const BrixelTest::TempFolder temp("brixel-faithful");
  const fs::path& dir = temp.path;
  int compared = 0;
  for (int id = 1;; ++id) {
    const auto text = Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(id));
    if (!text) break;
    const auto level = Brixel::Core::FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(id));
    // A time level's clock is the sim's estimate (a think time per tap), not the game's frames.
    if (level.limitType == LimitType::Time) continue;
    const fs::path levelFile = dir / ("level" + std::to_string(id) + ".json");
    std::ofstream(levelFile) << *text;
    for (int play = 0; play < 3; ++play) {
      const uint64_t seed = Brixel::Sim::GameSeedOf(11, play);
      Brixel::Engine::Random game(seed);
      BoardModel board(level, config, game);
      Brixel::Sim::RoundOptions options;
      options.recordTaps = true;
      const auto result = Brixel::Sim::PlayRound(board, game, Brixel::Sim::BotSeedOf(11, id, play), options);

      Brixel::App::ScriptOptions script;
      script.levelPath = levelFile.string();
      script.seed = seed;
      std::istringstream in(ScriptOf(result, level.width));
      std::ostringstream out, err;
      ASSERT_EQ(Brixel::App::RunScript(script, in, out, err), 0) << err.str();
      std::string last, line;
      for (std::istringstream lines(out.str()); std::getline(lines, line);) last = line;
      const auto state = nlohmann::json::parse(last);
      const std::string where = "level " + std::to_string(id) + " seed " + std::to_string(seed) + " (" +
                                std::to_string(result.taps) + " taps, " + (result.won ? "won" : "lost") + ")";
      EXPECT_EQ(state.at("score").get<int>(), result.score) << where;
      const BoardModel& end = *result.finalBoard;
      ASSERT_EQ(state.at("cells").size(), end.cells.size()) << where;
      for (size_t i = 0; i < end.cells.size(); ++i)
        EXPECT_EQ(state.at("cells")[i].at("tile"), TileName(end.cells[i])) << where << " cell " << i;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
