// brixel sim: plays levels with a bot at full speed on the board model and reports their difficulty.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/Commands.h"
#include "app/MemoryBudget.h"
#include "app/Outputs.h"
#include "app/SimCommand.h"
#include "app/SimPlot.h"
#include "app/SimTable.h"
#include "base/PrintableText.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"
#include "platform/store/OutputFile.h"
#include "progress/FileUtils.h"
#include "sim/Campaign.h"
#include "sim/Shards.h"

namespace Brixel::App {
using Brixel::Core::FileUtils;
using Brixel::Game::Common::GameConfiguration;
using Brixel::Game::Common::Level;
using Brixel::Sim::LevelStats;

namespace {

// Also the status when an output or a recorded play cannot be written, not only for input that
// cannot be read.
constexpr int kBadInput = 2;
// Tied to the shard code's own limit, so --runs has no second number to keep in step with it.
constexpr int kMaxRuns = Brixel::Sim::kMaxShardRuns;
// A shard file takes about 27 bytes a play: a larger one holds more plays than a merge could keep in memory.
constexpr size_t kMaxShardFileBytes = size_t{1} << 30;

// A share of the runs, not the contents of a shard file, which is Brixel::Sim::Shard. The default
// 1/1 is the whole run.
struct Shard {
  int index = 1, count = 1;
};

// Writes `shard` only on success. Empty text counts as success and leaves the caller's value
// alone, which is how a run without --shard keeps 1/1.
bool ParseShard(const std::string& text, Shard& shard) {
  if (text.empty()) return true;
  int i = 0, n = 0;
  char slash = 0, extra = 0;
  std::istringstream in(text);
  // The last read must fail: it looks for anything but whitespace after N, so "2/3x" is refused
  // while "2/3" passes. A minus sign is read as part of the number and falls to the range test
  // below.
  if (!(in >> i >> slash >> n) || slash != '/' || (in >> extra)) return false;
  if (n < 1 || i < 1 || i > n) return false;
  shard = {i, n};
  return true;
}

// The levels a --level value names: a number, a file, or every shipped level from 1 up to the first gap.
std::vector<Level> LoadLevels(const std::string& which) {
  std::vector<Level> levels;
  if (which == "all") {
    for (int id = 1;; ++id) {
      const std::string resource = "Levels/" + std::to_string(id);
      // Looks for the resource before parsing it, so the first missing number ends the list
      // quietly, while a level that exists but does not parse still throws. With levels 1, 2 and 4
      // present, only 1 and 2 are played.
      if (!Brixel::Engine::Resources::LoadText(resource)) break;
      levels.push_back(FileUtils::LoadJsonFile<Level>(resource));
    }
    if (levels.empty()) throw std::invalid_argument("no shipped level was found");
    return levels;
  }
  // Digits alone are taken as a shipped level's number, even if a file of that name exists; "./12"
  // reaches the file instead. Anything else, "-1" included, is treated as a path.
  if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
    // Nine digits give at most 999999999, which fits an int, so std::stoi below cannot overflow.
    // Leading zeros count towards the nine.
    if (which.size() > 9) throw std::invalid_argument("level number " + which + " is out of range");
    const int id = std::stoi(which);
    if (id < 1) throw std::invalid_argument("levels start at 1");
    levels.push_back(FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(id)));
    return levels;
  }
  levels.push_back(
      FileUtils::ParseJsonText<Level>(FileUtils::ReadFile(which), Brixel::Engine::PrintableText(which)));
  return levels;
}

// The level file a recorded play names for its replay: the file given, or the shipped level's file.
std::string LevelPathOf(const std::string& which, int id) {
  // The same digits test as in LoadLevels, so a recorded script names the source its level was
  // loaded from. The two tests must change together.
  if (which != "all" && which.find_first_not_of("0123456789") != std::string::npos) return which;
  const auto file = Brixel::Engine::Resources::Find("Levels/" + std::to_string(id), {".json"});
  return file ? file->string() : "assets/Levels/" + std::to_string(id) + ".json";
}

// The figures of a run; with plays (for a JSON file) every play's too, which takes most of the memory.
nlohmann::ordered_json Report(const std::string& bot, uint64_t seed, int runs, int continues,
                              const std::vector<LevelStats>& levels, bool withPlays) {
  // The one form all outputs start from: the table, the CSV, the JSON file and the plot read this
  // object. Being ordered, it writes its keys in the order they are set here.
  nlohmann::ordered_json report;
  report["bot"] = bot;
  report["seed"] = seed;
  report["runs"] = runs;
  report["continues"] = continues;
  auto list = nlohmann::ordered_json::array();
  for (const LevelStats& stats : levels) list.push_back(Brixel::Sim::ToJson(stats, withPlays));
  report["levels"] = std::move(list);
  return report;
}

// Needs every key read below to be present in each level: the report is const, so looking up a
// missing key does not add it.
std::string Csv(const nlohmann::ordered_json& report) {
  std::ostringstream out;
  // The columns are matched to the rows by position only: six figures, then the stars, then eight
  // more. The header has room for exactly four star counts, stars0 to stars3, so a change to
  // either side needs the same change to the other.
  out << "level,plays,wins,passRate,passRateLow,passRateHigh,stars0,stars1,stars2,stars3,scoreP10,scoreP50,"
         "scoreP90,movesLeftP50,movesLeftP90,best5Mean,continuesUsed,coinsSpent\n";
  for (const auto& l : report["levels"]) {
    out << l["level"] << ',' << l["plays"] << ',' << l["wins"] << ',' << l["passRate"] << ','
        << l["passRateLow"] << ',' << l["passRateHigh"];
    for (const auto& s : l["stars"]) out << ',' << s;
    out << ',' << l["scoreP10"] << ',' << l["scoreP50"] << ',' << l["scoreP90"] << ',' << l["movesLeftP50"]
        << ',' << l["movesLeftP90"] << ',' << l["best5Mean"] << ',' << l["continuesUsed"] << ','
        << l["coinsSpent"] << '\n';
  }
  return out.str();
}

// The match is exact, so ".CSV" is not CSV here. Besides choosing the writer, the answer decides
// whether the report keeps every play and what MemoryProblem is told, so these have to agree.
bool IsCsv(const std::string& path) {
  return std::filesystem::path(path).extension() == ".csv";
}

// Writes the report as JSON or CSV by the file's extension; false (with the reason on err) when it cannot.
bool WriteReport(const std::string& path, const nlohmann::ordered_json& report, std::ostream& err) {
  std::string text;
  if (IsCsv(path)) {
    text = Csv(report);
  } else {
    text = report.dump(1);
    text += '\n';
  }
  return WriteOutput("brixel sim", path, text, err);
}

// Picks SVG by the extension. A failure to draw is told on `err` and returned as false, the same
// way as a failed write, so callers have one result to test.
bool Plot(const std::string& path, const nlohmann::ordered_json& report, std::ostream& err) {
  std::string picture;
  try {
    picture = PlotReport(report, std::filesystem::path(path).extension() == ".svg");
  } catch (const std::exception& e) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(path) << ": "
        << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return false;
  }
  return WriteOutput("brixel sim", path, picture, err);
}

// A one-line progress bar on a terminal; nothing otherwise.
class Progress {
 public:
  // `playsPerLevel` is this shard's share, not the whole --runs. The bar depends on stderr being a
  // terminal, so redirecting stderr leaves no bar in the log, and the table on the other stream is
  // never mixed with it.
  Progress(int levels, int playsPerLevel)
      : _levels(levels), _plays(playsPerLevel), _on(isatty(STDERR_FILENO)) {
    _start = std::chrono::steady_clock::now();
  }
  void Update(int level, int done) {
    if (!_on) return;
    // Guards `_last` and keeps one line from being printed into another when calls come from
    // several threads. `_on` can be read before the lock because it does not change after
    // construction.
    std::lock_guard<std::mutex> lock(_mutex);
    const auto now = std::chrono::steady_clock::now();
    // At most one redraw in 100 ms, except for the last play of a level, which is drawn however
    // soon it comes so that the count does not stop short.
    if (now - _last < std::chrono::milliseconds(100) && done != _plays) return;
    _last = now;
    const double elapsed = std::chrono::duration<double>(now - _start).count();
    const long total = static_cast<long>(_levels) * _plays;
    // `level` is 0-based and levels are played in order, so those before it count as complete.
    // With 10 levels of 100 plays, level 3 with 50 done gives 350 of 1000: 10 of the 30 marks are
    // filled, and after 7 s the rate is 50 plays/s with 13 s left.
    const long finished = static_cast<long>(level) * _plays + done;
    const double rate = elapsed > 0 ? finished / elapsed : 0;
    const double left = rate > 0 ? (total - finished) / rate : 0;
    const int width = 30;
    // No plays at all draws a full bar instead of dividing by zero.
    const int filled = total ? static_cast<int>(width * finished / total) : width;
    std::fprintf(stderr, "\r[%s%s] level %d/%d, %ld/%ld plays, %.0f plays/s, %.0f s left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), level + 1, _levels, finished,
                 total, rate, left);
  }
  void Finish() {
    if (_on) std::fprintf(stderr, "\n");
  }

 private:
  int _levels, _plays;
  bool _on;
  std::mutex _mutex;
  std::chrono::steady_clock::time_point _start, _last;
};

}  // namespace

// Both commands fill the same SimOptions, sharing the output and plot paths. The checks run while
// the command line is parsed, and RunSim relies on them for the bot and the shard. They see only
// values that were given, so the defaults in SimOptions must be valid by themselves.
void AddSimOptions(CLI::App& sim, CLI::App& merge, SimOptions& options) {
  sim.add_option("--level", options.level, "A level number, a level file, or all (default: all)");
  sim.add_option("--config", options.configPath, "Configuration file (default: the game's own)");
  sim.add_option("--runs", options.runs, "Plays per level (default 2000)")->check(CLI::Range(1, kMaxRuns));
  sim.add_option("--bot", options.bot, "random, greedy or search (default greedy)")
      ->check([](const std::string& name) {
        return Brixel::Sim::BotNamed(name)
                   ? std::string()
                   : "unknown bot " + Brixel::Engine::PrintableText(name, 40) + " (random, greedy or search)";
      });
  sim.add_option("--seed", options.seed, "Seed of the first play (default 1); play p uses seed + p")
      ->check(SeedProblem);
  sim.add_option("--jobs", options.jobs, "Threads (default: every core)")->check(CLI::Range(1, 1024));
  sim.add_option("--shard", options.shard, "Play only shard I of N of the runs, as I/N")
      ->check([](const std::string& text) {
        Shard shard;
        return ParseShard(text, shard)
                   ? std::string()
                   : "expected I/N with 1 <= I <= N, got " + Brixel::Engine::PrintableText(text, 40);
      });
  sim.add_option("--continues", options.continues, "Continues the bot may buy per play (default 0)")
      ->check(CLI::Range(0, Brixel::Sim::kMaxShardContinues));
  sim.add_option("--think", options.thinkTime, "Seconds a tap costs on a time level (default 1.5)")
      ->check(CLI::Range(0.01, 600.0));
  sim.add_option("--out", options.outPath, "Write the figures to FILE.json or FILE.csv");
  sim.add_option("--plot", options.plotPath, "Draw pass rates and stars per level into FILE.png or FILE.svg");
  sim.add_option("--record", options.recordDir,
                 "Write every play into DIR as a script that `brixel script` replays (levelN-playP.txt)");
  merge.add_option("--plot", options.plotPath, "Draw the merged figures into FILE.png or FILE.svg");
  merge.add_option("shards", options.mergeInputs, "JSON files of shards of one run")->required();
  merge.add_option("--out", options.outPath, "Write the merged figures to FILE.json or FILE.csv");
}

// Called before any play or merge, so a bad output path is refused at once and not after a long
// run. An empty string stands both for an output not asked for and for a path without a problem;
// only the first problem is told.
static bool OutputsWritable(const SimOptions& options, std::ostream& err) {
  for (const std::string& problem :
       {options.outPath.empty() ? "" : OutputPathProblem(options.outPath, {".json", ".csv"}),
        options.plotPath.empty() ? "" : OutputPathProblem(options.plotPath, {".png", ".svg"})})
    if (!problem.empty()) {
      err << "brixel sim: " << problem << "\n";
      return false;
    }
  return true;
}

// The configuration and the levels to play, each level checked as the game checks it. False, told on `err`,
// when one cannot be read or is not a level.
static bool LoadSimInputs(const SimOptions& options, GameConfiguration& config, std::vector<Level>& levels,
                          std::ostream& err) {
  // Everything that can go wrong with the inputs is thrown, by the readers, by LoadLevels or by
  // the check below, and becomes one line on `err` in the handler.
  try {
    if (!options.configPath.empty())
      config = FileUtils::ParseJsonText<GameConfiguration>(FileUtils::ReadFile(options.configPath),
                                                           Brixel::Engine::PrintableText(options.configPath));
    else
      config = FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
    levels = LoadLevels(options.level);
    for (const Level& level : levels) {
      // Parsing alone does not prove a level playable. One bad level refuses the whole run, and
      // only its first problem is told.
      const auto problems = level.FindProblems();
      if (!problems.empty())
        throw std::invalid_argument("Levels/" + std::to_string(level.id) + ": " + problems.front().path +
                                    ": " + problems.front().message);
    }
  } catch (const std::exception& e) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return false;
  }
  return true;
}

// The folder --record writes the plays into: made, and found to take a file, before the plays.
static bool RecordFolderReady(const SimOptions& options, std::ostream& err) {
  // A bought continue is a press on a popup at a moment the script cannot give exactly.
  if (options.continues > 0) {
    err << "brixel sim: --record replays plays without continues: leave --continues at 0\n";
    return false;
  }
  std::error_code ec;
  // A folder that already exists is not an error here; the test that follows catches a path that
  // is there but is something else.
  std::filesystem::create_directories(options.recordDir, ec);
  if (ec || !std::filesystem::is_directory(options.recordDir)) {
    err << "brixel sim: --record " << Brixel::Engine::PrintableText(options.recordDir)
        << ": cannot make the folder\n";
    return false;
  }
  // Tries a name shaped like those PlaySimLevel writes, so a folder that exists but cannot take
  // files is found now and not after the first play.
  const auto problem =
      Brixel::Engine::OutputProblem(std::filesystem::path(options.recordDir) / "level1-play0.txt");
  if (!problem.empty()) {
    err << "brixel sim: --record " << Brixel::Engine::PrintableText(options.recordDir) << ": " << problem
        << "\n";
    return false;
  }
  return true;
}

// Plays of one level: the share of the runs from `first`, `count` of them. With --record each play is
// written as a script; the first failure to write one is left on `recordProblem`.
static LevelStats PlaySimLevel(const SimOptions& options, const Level& level, const GameConfiguration& config,
                               const Brixel::Sim::RoundOptions& round, int first, int count, int jobs,
                               const std::function<void(int)>& progress, std::string& recordProblem) {
  // Guards `recordProblem`, since plays may finish on several threads. The files need no lock, as
  // each play writes one of its own.
  std::mutex recordMutex;
  const std::string levelPath = LevelPathOf(options.level, level.id);
  // Holds references to this function's locals and arguments, so it may be used only until
  // PlayLevel returns.
  auto record = [&](int play, const Brixel::Sim::RoundResult& result) {
    // Play 3 of level 12 goes to level12-play3.txt.
    const auto file = std::filesystem::path(options.recordDir) /
                      ("level" + std::to_string(level.id) + "-play" + std::to_string(play) + ".txt");
    // Passed on together with the level path, because a play made under another configuration
    // would not replay the same without it.
    const std::string configArgument = options.configPath.empty() ? "" : " --config " + options.configPath;
    const std::string problem = Brixel::Engine::ReplaceFile(
        file, Brixel::Sim::ScriptOf(result, level.width, levelPath + configArgument,
                                    Brixel::Sim::GameSeedOf(options.seed, play)));
    // Taken only after the file is written, so threads do not wait on each other's disk work.
    // Later failures are dropped, and the plays go on to the end of the level, where RunSim stops.
    std::lock_guard lock(recordMutex);
    if (!problem.empty() && recordProblem.empty())
      recordProblem = Brixel::Engine::PrintableText(file.string()) + ": " + problem;
  };
  return Brixel::Sim::PlayLevel(
      level, config, options.seed, first, count, jobs, round, progress,
      round.recordMoves ? std::function<void(int, const Brixel::Sim::RoundResult&)>(record) : nullptr);
}

// Does all its checks, from output paths to memory, before the first play. Levels are then played
// one after another, with the threads shared out inside a level, and the figures are reported once
// all are done.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
  if (!OutputsWritable(options, err)) return kBadInput;
  Shard shard;
  // The result is not tested because the option's check has already refused malformed text.
  ParseShard(options.shard, shard);
  GameConfiguration config;
  std::vector<Level> levels;
  if (!LoadSimInputs(options, config, levels, err)) return kBadInput;

  Brixel::Sim::RoundOptions round;
  // Dereferenced without a test: the name must be one BotNamed knows, as the option's check
  // ensures for a given name.
  round.bot = *Brixel::Sim::BotNamed(options.bot);
  round.continues = options.continues;
  round.thinkTime = options.thinkTime;
  round.recordMoves = !options.recordDir.empty();
  if (round.recordMoves && !RecordFolderReady(options, err)) return kBadInput;
  // Each shard starts where the one before it ends, so together they cover every run once. For
  // 2000 runs in 3 shards the bounds are 0, 666, 1333 and 2000, giving 666, 667 and 667 plays. The
  // product is taken in 64 bits because runs times index could overflow an int. With more shards
  // than runs, some shares are empty.
  const int first = static_cast<int>(static_cast<long long>(options.runs) * (shard.index - 1) / shard.count);
  const int end = static_cast<int>(static_cast<long long>(options.runs) * shard.index / shard.count);
  // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of one
  // thread.
  const int jobs =
      options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // Counts the plays of all levels, as all results are held until the end: 50 levels of 667 plays
  // are 33350. The second argument says whether the report will also carry each play, as it does
  // for a JSON file.
  const std::string tooLarge =
      MemoryProblem(static_cast<uint64_t>(levels.size()) * static_cast<uint64_t>(end - first),
                    !options.outPath.empty() && !IsCsv(options.outPath));
  if (!tooLarge.empty()) {
    err << "brixel sim: " << tooLarge << "\n";
    return kBadInput;
  }

  Progress progress(static_cast<int>(levels.size()), end - first);
  std::vector<LevelStats> results;
  std::vector<double> rates;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Only a warning: the level is still played and keeps its place in the report.
    if (auto why = Brixel::Sim::WhyUnwinnable(levels[i]))
      err << "brixel sim: level " << levels[i].id << " cannot be won: " << *why << "\n";
    const auto start = std::chrono::steady_clock::now();
    std::string recordProblem;
    results.push_back(PlaySimLevel(
        options, levels[i], config, round, first, end - first, jobs,
        [&](int done) { progress.Update(static_cast<int>(i), done); }, recordProblem));
    // Ends the command with no table or report, though the plays already recorded stay in the
    // folder.
    if (!recordProblem.empty()) {
      err << "brixel sim: --record " << recordProblem << "\n";
      return kBadInput;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One rate per level in the order of `results`, so PrintTable can pair them by position. They
    // are kept out of the report because they depend on the machine, not on the plays.
    rates.push_back(seconds > 0 ? (end - first) / seconds : 0);
  }
  progress.Finish();
  // Gives the runs of the whole run, not of this share: shard 2/3 of 2000 plays 667 but still says
  // 2000.
  const auto report = Report(options.bot, options.seed, options.runs, options.continues, results,
                             !options.outPath.empty() && !IsCsv(options.outPath));
  // Printed before the files are written, so the figures are not lost if a write fails.
  PrintTable(out, report, rates);
  if (!options.outPath.empty() && !WriteReport(options.outPath, report, err)) return kBadInput;
  if (!options.plotPath.empty() && !Plot(options.plotPath, report, err)) return kBadInput;
  return 0;
}

// Joins the plays of shard files without playing anything, then reports them through the same
// steps as RunSim. The configuration and levels are not loaded.
int RunSimMerge(const SimOptions& options, std::ostream& out, std::ostream& err) {
  if (!OutputsWritable(options, err)) return kBadInput;
  try {
    std::vector<Brixel::Sim::Shard> shards;
    // All shards are held in memory together, which is why each file's size is capped. A file that
    // cannot be read or parsed ends the merge, rather than being left out of the figures.
    for (const std::string& path : options.mergeInputs)
      shards.push_back(Brixel::Sim::ReadShard(FileUtils::ReadFile(path, kMaxShardFileBytes),
                                              Brixel::Engine::PrintableText(path)));
    const auto [head, merged] = Brixel::Sim::MergeShards(std::move(shards));
    // The settings come from the shards' common head, not from this command's options, which still
    // hold their defaults. A JSON output again carries every play.
    const auto report = Report(head.bot, head.seed, head.runs, head.continues, merged,
                               !options.outPath.empty() && !IsCsv(options.outPath));
    // No rates are given, since nothing was played here to time.
    PrintTable(out, report, {});
    if (!options.outPath.empty() && !WriteReport(options.outPath, report, err)) return kBadInput;
    if (!options.plotPath.empty() && !Plot(options.plotPath, report, err)) return kBadInput;
  } catch (const std::bad_alloc&) {
    // This handler has to stay ahead of the general one: std::bad_alloc is a std::exception too
    // and would otherwise be reported as bad input.
    throw;  // said in one line by main
  } catch (const std::exception& e) {
    err << "brixel sim merge: " << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return kBadInput;
  }
  return 0;
}

}  // namespace Brixel::App
