// The level studio's module: the design rules and the bots' plays of a level given as JSON text, for the
// studio page and its workers. Every call answers one line of JSON.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/Bots.h"
#include "sim/Campaign.h"
#include "sim/DesignRules.h"
#include "sim/Shards.h"

namespace {

using Brixel::Core::DataFileError;
using Brixel::Core::FileUtils;
using Brixel::Game::Common::GameConfiguration;
using Brixel::Game::Common::Level;

// The name a level's errors carry: the studio's own level has no file.
constexpr const char* kLevelName = "level";

std::string gReply;  // the text the last call returned

const char* Reply(std::string text) {
  gReply = std::move(text);
  return gReply.c_str();
}

const char* ErrorReply(const std::string& message) {
  return Reply(nlohmann::json{{"error", message}}.dump());
}

const GameConfiguration& Configuration() {
  static const GameConfiguration config = FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
  return config;
}

}  // namespace

extern "C" {

// The check's lines for the level, and whether the game can load it:
// {"playable": bool, "problems": [{"place", "message"}]}, the reader's errors alone when it refuses the text.
EMSCRIPTEN_KEEPALIVE const char* studio_check(const char* levelJson) {
  auto problems = nlohmann::json::array();
  bool playable = false;
  try {
    const Level level = FileUtils::ParseJsonText<Level>(levelJson, kLevelName);
    playable = level.FindProblems().empty();
    for (const auto& p : Brixel::Sim::DesignProblems(level, Configuration()))
      problems.push_back({{"place", p.place}, {"message", p.message}});
  } catch (const DataFileError& e) {
    problems.push_back({{"place", e.Path()}, {"message", e.Message()}});
  } catch (const std::exception& e) {
    problems.push_back({{"place", ""}, {"message", e.what()}});
  }
  return Reply(nlohmann::json{{"playable", playable}, {"problems", problems}}.dump());
}

// Plays [first, first + count) of the level with the bot, as one shard of `brixel sim` with that seed
// (given as decimal text: it may not fit a double) and continues.
EMSCRIPTEN_KEEPALIVE const char* studio_play(const char* levelJson, const char* bot, const char* seed,
                                             int first, int count, int continues) {
  try {
    const Level level = FileUtils::ParseJsonText<Level>(levelJson, kLevelName);
    const auto problems = level.FindProblems();
    if (!problems.empty()) return ErrorReply(problems.front().path + ": " + problems.front().message);
    const auto kind = Brixel::Sim::BotNamed(bot);
    if (!kind) return ErrorReply(std::string("unknown bot ") + bot);
    Brixel::Sim::RoundOptions round;
    round.bot = *kind;
    round.continues = continues;
    const auto stats = Brixel::Sim::PlayLevel(level, Configuration(), std::strtoull(seed, nullptr, 10), first,
                                              count, 1, round);
    return Reply(Brixel::Sim::ToJson(stats).dump());
  } catch (const DataFileError& e) {
    return ErrorReply((e.Path().empty() ? "" : e.Path() + ": ") + e.Message());
  } catch (const std::exception& e) {
    return ErrorReply(e.what());
  }
}

// Shards of one level's plays (a JSON array of studio_play's answers) joined as `brixel sim merge` joins
// them: the answer is the level's entry of the merged figures.
EMSCRIPTEN_KEEPALIVE const char* studio_merge(const char* shardsJson) {
  try {
    const auto entries = nlohmann::json::parse(shardsJson);
    // The parts read as strictly as brixel sim merge reads a shard, against a run that holds them all.
    Brixel::Sim::RunHead head;
    head.continues = Brixel::Sim::kMaxShardContinues;
    for (const auto& entry : entries)
      head.runs = std::max(head.runs, entry.at("firstPlay").get<int>() + entry.at("plays").get<int>());
    std::vector<Brixel::Sim::LevelStats> shards;
    for (size_t i = 0; i < entries.size(); ++i)
      shards.push_back(Brixel::Sim::ReadLevelEntry(entries[i], head, "part " + std::to_string(i + 1)));
    return Reply(Brixel::Sim::ToJson(Brixel::Sim::Merge(std::move(shards))).dump());
  } catch (const std::exception& e) {
    return ErrorReply(e.what());
  }
}

// The text of shipped level n, or "" past the last.
EMSCRIPTEN_KEEPALIVE const char* studio_shipped(int n) {
  const auto text = Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(n));
  return Reply(text ? *text : std::string());
}

}  // extern "C"
