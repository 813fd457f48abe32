// brixel sim: plays levels with a bot at full speed on the board model and reports their difficulty.
#include <unistd.h>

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
#include "app/SimCommand.h"
#include "app/SimPlot.h"
#include "base/PrintableText.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/Campaign.h"

namespace Brixel::App {
using Brixel::Core::FileUtils;
using Brixel::Game::Common::GameConfiguration;
using Brixel::Game::Common::Level;
using Brixel::Sim::LevelStats;

namespace {

constexpr int kBadInput = 2;
constexpr int kMaxRuns = 10'000'000;

struct Shard {
  int index = 1, count = 1;
};

bool ParseShard(const std::string& text, Shard& shard) {
  if (text.empty()) return true;
  int i = 0, n = 0;
  char slash = 0, extra = 0;
  std::istringstream in(text);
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
      if (!Brixel::Engine::Resources::LoadText(resource)) break;
      levels.push_back(FileUtils::LoadJsonFile<Level>(resource));
    }
    if (levels.empty()) throw std::invalid_argument("no shipped level was found");
    return levels;
  }
  if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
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

std::string Fixed(double value, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << value;
  return s.str();
}

nlohmann::ordered_json Report(const std::string& bot, uint64_t seed, int runs, int continues,
                              const std::vector<LevelStats>& levels) {
  nlohmann::ordered_json report;
  report["bot"] = bot;
  report["seed"] = seed;
  report["runs"] = runs;
  report["continues"] = continues;
  auto list = nlohmann::ordered_json::array();
  for (const LevelStats& stats : levels) list.push_back(Brixel::Sim::ToJson(stats));
  report["levels"] = list;
  return report;
}

std::string Csv(const nlohmann::ordered_json& report) {
  std::ostringstream out;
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

// Writes the report as JSON or CSV by the file's extension; false (with the reason on err) when it cannot.
bool WriteReport(const std::string& path, const nlohmann::ordered_json& report, std::ostream& err) {
  const bool csv = std::filesystem::path(path).extension() == ".csv";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(path) << ": cannot be written\n";
    return false;
  }
  file << (csv ? Csv(report) : report.dump(1) + "\n");
  file.flush();
  if (!file) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(path) << ": writing failed\n";
    return false;
  }
  return true;
}

bool Plot(const std::string& path, const nlohmann::ordered_json& report, std::ostream& err) {
  try {
    PlotReport(report, path);
  } catch (const std::exception& e) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return false;
  }
  return true;
}

void PrintTable(std::ostream& out, const nlohmann::ordered_json& report,
                const std::vector<double>& playsPerSecond) {
  out << "level  plays   wins  pass   95% interval    stars 0/1/2/3          score p50  best 5%  plays/s\n";
  size_t i = 0;
  for (const auto& l : report["levels"]) {
    std::ostringstream row;
    row << std::setw(5) << l["level"].get<int>() << std::setw(7) << l["plays"].get<int>() << std::setw(7)
        << l["wins"].get<int>() << std::setw(6) << Fixed(l["passRate"].get<double>(), 2) << "  ["
        << Fixed(l["passRateLow"].get<double>(), 2) << ", " << Fixed(l["passRateHigh"].get<double>(), 2)
        << "]  ";
    std::string stars;
    for (const auto& s : l["stars"]) stars += (stars.empty() ? "" : "/") + std::to_string(s.get<int>());
    row << std::left << std::setw(22) << stars << std::right << std::setw(10) << l["scoreP50"].get<int>()
        << std::setw(9) << Fixed(l["best5Mean"].get<double>(), 0);
    if (i < playsPerSecond.size()) row << std::setw(9) << Fixed(playsPerSecond[i], 0);
    out << row.str() << "\n";
    ++i;
  }
}

// A one-line progress bar on a terminal; nothing otherwise.
class Progress {
 public:
  Progress(int levels, int playsPerLevel)
      : _levels(levels), _plays(playsPerLevel), _on(isatty(STDERR_FILENO)) {
    _start = std::chrono::steady_clock::now();
  }
  void Update(int level, int done) {
    if (!_on) return;
    std::lock_guard<std::mutex> lock(_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (now - _last < std::chrono::milliseconds(100) && done != _plays) return;
    _last = now;
    const double elapsed = std::chrono::duration<double>(now - _start).count();
    const long total = static_cast<long>(_levels) * _plays;
    const long finished = static_cast<long>(level) * _plays + done;
    const double rate = elapsed > 0 ? finished / elapsed : 0;
    const double left = rate > 0 ? (total - finished) / rate : 0;
    const int width = 30;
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
      ->check(CLI::Range(0, 100));
  sim.add_option("--think", options.thinkTime, "Seconds a tap costs on a time level (default 1.5)")
      ->check(CLI::Range(0.01, 600.0));
  sim.add_option("--out", options.outPath, "Write the figures to FILE.json or FILE.csv");
  sim.add_option("--plot", options.plotPath, "Draw pass rates and stars per level into FILE.png or FILE.svg");
  merge.add_option("--plot", options.plotPath, "Draw the merged figures into FILE.png or FILE.svg");
  merge.add_option("shards", options.mergeInputs, "JSON files of shards of one run")->required();
  merge.add_option("--out", options.outPath, "Write the merged figures to FILE.json or FILE.csv");
}

// Why an output path cannot be written to, before any play runs, or empty.
static std::string OutputProblem(const std::string& path, std::initializer_list<const char*> extensions) {
  if (path.empty()) return {};
  const std::string given = std::filesystem::path(path).extension().string();
  bool known = false;
  std::string list;
  for (const char* extension : extensions) {
    known = known || given == extension;
    list += (list.empty() ? "" : " or ") + std::string(extension);
  }
  if (!known) return Brixel::Engine::PrintableText(path) + ": must end in " + list;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
    return Brixel::Engine::PrintableText(path) + ": its folder does not exist";
  return {};
}

static bool OutputsWritable(const SimOptions& options, std::ostream& err) {
  for (const std::string& problem :
       {OutputProblem(options.outPath, {".json", ".csv"}), OutputProblem(options.plotPath, {".png", ".svg"})})
    if (!problem.empty()) {
      err << "brixel sim: " << problem << "\n";
      return false;
    }
  return true;
}

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
  if (!OutputsWritable(options, err)) return kBadInput;
  Shard shard;
  ParseShard(options.shard, shard);
  GameConfiguration config;
  std::vector<Level> levels;
  try {
    if (!options.configPath.empty())
      config = FileUtils::ParseJsonText<GameConfiguration>(FileUtils::ReadFile(options.configPath),
                                                           Brixel::Engine::PrintableText(options.configPath));
    else
      config = FileUtils::LoadJsonFile<GameConfiguration>("game_configuration");
    levels = LoadLevels(options.level);
    for (const Level& level : levels) {
      const auto problems = level.FindProblems();
      if (!problems.empty())
        throw std::invalid_argument("Levels/" + std::to_string(level.id) + ": " + problems.front().path +
                                    ": " + problems.front().message);
    }
  } catch (const std::exception& e) {
    err << "brixel sim: " << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return kBadInput;
  }

  Brixel::Sim::RoundOptions round;
  round.bot = *Brixel::Sim::BotNamed(options.bot);
  round.continues = options.continues;
  round.thinkTime = options.thinkTime;
  const int first = static_cast<int>(static_cast<long long>(options.runs) * (shard.index - 1) / shard.count);
  const int end = static_cast<int>(static_cast<long long>(options.runs) * shard.index / shard.count);
  const int jobs =
      options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  Progress progress(static_cast<int>(levels.size()), end - first);
  std::vector<LevelStats> results;
  std::vector<double> rates;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (auto why = Brixel::Sim::WhyUnwinnable(levels[i]))
      err << "brixel sim: level " << levels[i].id << " cannot be won: " << *why << "\n";
    const auto start = std::chrono::steady_clock::now();
    results.push_back(Brixel::Sim::PlayLevel(levels[i], config, options.seed, first, end - first, jobs, round,
                                             [&](int done) { progress.Update(static_cast<int>(i), done); }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rates.push_back(seconds > 0 ? (end - first) / seconds : 0);
  }
  progress.Finish();
  const auto report = Report(options.bot, options.seed, options.runs, options.continues, results);
  PrintTable(out, report, rates);
  if (!options.outPath.empty() && !WriteReport(options.outPath, report, err)) return kBadInput;
  if (!options.plotPath.empty() && !Plot(options.plotPath, report, err)) return kBadInput;
  return 0;
}

int RunSimMerge(const SimOptions& options, std::ostream& out, std::ostream& err) {
  if (!OutputsWritable(options, err)) return kBadInput;
  std::vector<std::vector<LevelStats>> byLevel;
  std::vector<int> order;
  nlohmann::ordered_json head;
  try {
    for (const std::string& path : options.mergeInputs) {
      const std::string name = Brixel::Engine::PrintableText(path);
      nlohmann::json shard = nlohmann::json::parse(FileUtils::ReadFile(path));
      for (const char* key : {"bot", "seed", "runs", "continues"}) {
        if (!shard.contains(key)) throw std::invalid_argument(name + ": has no \"" + std::string(key) + "\"");
        if (head.contains(key) && head[key] != nlohmann::ordered_json(shard[key]))
          throw std::invalid_argument(name + ": \"" + std::string(key) + "\" differs from the other shards");
        head[key] = shard[key];
      }
      for (const auto& level : shard.at("levels")) {
        LevelStats stats = Brixel::Sim::LevelStatsFromJson(level);
        auto it = std::find(order.begin(), order.end(), stats.level);
        if (it == order.end()) {
          order.push_back(stats.level);
          byLevel.emplace_back();
          it = order.end() - 1;
        }
        byLevel[static_cast<size_t>(it - order.begin())].push_back(std::move(stats));
      }
    }
    std::vector<LevelStats> merged;
    merged.reserve(byLevel.size());
    for (auto& shards : byLevel) merged.push_back(Brixel::Sim::Merge(std::move(shards)));
    const auto report = Report(head["bot"].get<std::string>(), head["seed"].get<uint64_t>(),
                               head["runs"].get<int>(), head["continues"].get<int>(), merged);
    PrintTable(out, report, {});
    if (!options.outPath.empty() && !WriteReport(options.outPath, report, err)) return kBadInput;
    if (!options.plotPath.empty() && !Plot(options.plotPath, report, err)) return kBadInput;
  } catch (const std::exception& e) {
    err << "brixel sim merge: " << Brixel::Engine::PrintableText(e.what(), 1000) << "\n";
    return kBadInput;
  }
  return 0;
}

}  // namespace Brixel::App
