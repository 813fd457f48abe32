// The sim's plays, recorded as scripts, replayed through `brixel script`: the game ends each with the score,
// the result and the stars the sim reported, on move and time levels alike, since both play the same round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "app/Commands.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/BotPlay.h"
#include "sim/Campaign.h"

namespace {

namespace fs = std::filesystem;
using namespace Brixel::Game::Common;

// The last state line a script printed.
nlohmann::json LastState(const std::string& out) {
  // Each line overwrites the one before, so the last one remains; a newline at the end of the
  // output adds no empty line. Output with no lines at all makes parse throw, which fails the
  // test.
  std::string last, line;
  for (std::istringstream lines(out); std::getline(lines, line);) last = line;
  return nlohmann::json::parse(last);
}

bool ShowsWin(const nlohmann::json& state) {
  for (const auto& popup : state.at("popups"))
    if (popup == "WinPopup") return true;
  return false;
}

TEST(SimFaithfulness, RecordedPlaysOfTheBotsEndTheSameThroughTheGame) {
  const auto config = Brixel::Core::FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
  const BrixelTest::TempFolder temp("brixel-faithful");
  int timeLevels = 0;
  // Level ids are tried from 1 upwards and the first id without a text ends the loop, so the
  // levels must be numbered without a gap to be replayed.
  for (int id = 1;; ++id) {
    const auto text = Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(id));
    if (!text) break;
    const auto level = Brixel::Core::FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(id));
    timeLevels += level.limitType == LimitType::Time;
    const fs::path levelFile = temp.path / ("level" + std::to_string(id) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the script run opens it.
    std::ofstream(levelFile) << *text;
    for (int play = 0; play < 2; ++play) {
      // The level id goes into the bot's seed only, so play 0 has the same game seed on every
      // level.
      const uint64_t seed = Brixel::Sim::GameSeedOf(11, play);
      Brixel::Sim::RoundOptions options;
      options.recordMoves = true;
      const auto result = Brixel::Sim::PlayRound(Round(level, config, Brixel::Engine::Random(seed)),
                                                 Brixel::Sim::BotSeedOf(11, id, play), options);
      const std::string script = Brixel::Sim::ScriptOf(result, level.width, levelFile.string(), seed);
      // A search from position 0 backwards can match only at the very start, so 0 means that the
      // script opens with this header.
      ASSERT_EQ(
          script.rfind(
              "# brixel script --level " + levelFile.string() + " --seed " + std::to_string(seed) + "\n", 0),
          0u);

      Brixel::App::ScriptOptions run;
      run.levelPath = levelFile.string();
      run.seed = seed;
      std::istringstream in(script);
      std::ostringstream out, err;
      ASSERT_EQ(Brixel::App::RunScript(run, in, out, err), 0) << err.str();
      const auto state = LastState(out.str());
      const std::string where = "level " + std::to_string(id) + " seed " + std::to_string(seed) + " (" +
                                std::to_string(result.taps) + " taps, " + (result.won ? "won" : "lost") + ")";
      EXPECT_EQ(state.at("score").get<int>(), result.score) << where;
      EXPECT_EQ(ShowsWin(state), result.won) << where;
      // Stars are compared for won rounds only; a lost one is held to its score and its missing
      // win popup.
      if (result.won) {
        EXPECT_EQ(state.at("stars").get<int>(), result.stars) << where;
      }
    }
  }
  // Without this the test would also pass if no level were found or none had a time limit.
  EXPECT_GT(timeLevels, 0) << "time levels are replayed too";
}

}  // namespace
