// brixel check: the readers' own errors, then design rules, for every level and the configuration.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "app/CheckCommand.h"
#include "app/ConfigurationCheck.h"
#include "base/PrintableText.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "sim/DesignRules.h"

namespace Brixel::App {

using Brixel::Core::FileUtils;
using Brixel::Game::Common::GameConfiguration;
using Brixel::Game::Common::Level;

namespace {

namespace fs = std::filesystem;

// The number a level file's name gives (assets/Levels/N.json), or 0.
int NumberInName(const std::string& path) {
  // The stem drops only the last extension, so assets/Levels/12.json gives "12" and then 12, while
  // game_configuration.json gives 0.
  const std::string stem = fs::path(path).stem().string();
  // At most nine digits pass, so the largest value is 999999999, which fits an int and keeps stoi
  // from throwing.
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
    // With an error code instead of exceptions, a root that lacks the configuration or the Levels
    // folder is skipped and the other roots still count.
    std::error_code ec;
    if (fs::is_regular_file(dir / "game_configuration.json", ec))
      files.push_back((dir / "game_configuration.json").string());
    for (const auto& entry : fs::directory_iterator(dir / "Levels", ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  // Directory order is unspecified, so the list is sorted to give the same report on every run.
  // 2.json comes before 10.json, which plain text order would reverse. Names without a number
  // count as 0 and come first, and equal numbers fall back to the path.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return NumberInName(a) != NumberInName(b) ? NumberInName(a) < NumberInName(b) : a < b;
  });
  return files;
}

// The map shows its levels without holes: the shipped ones from 1, the files given from their first. Prints
// each hole and returns how many there are.
int MissingLevels(const std::set<int>& ids, bool shipped, std::ostream& out) {
  // Without this return, *ids.begin() below would read from an empty set.
  if (ids.empty()) return 0;
  int missing = 0;
  int expected = shipped ? 1 : *ids.begin();
  for (int id : ids) {
    if (id != expected) {
      out << "Levels: level " << expected << " is missing (the next is " << id << ")\n";
      ++missing;
    }
    // Counting goes on from the level found, so a wide hole is one problem: shipped ids 1, 2 and 5
    // print only that level 3 is missing, then 6 is expected.
    expected = id + 1;
  }
  return missing;
}

}  // namespace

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
  // A set, because MissingLevels needs the ids in rising order and an id used by two files must
  // not look like a hole.
  std::set<int> ids;
  for (const std::string& file : files) {
    const std::string name = Brixel::Engine::PrintableText(file);
    // The try is inside the loop so that one unreadable file becomes a problem line and the
    // remaining files are still checked.
    try {
      const std::string text = FileUtils::ReadFile(file);
      if (IsConfigurationText(text)) {
        const auto config = FileUtils::ParseJsonText<GameConfiguration>(text, name);
        for (const Sim::DesignProblem& p : ConfigurationDesignProblems(config))
          report(file, p.place, p.message);
        continue;
      }
      const Level level = FileUtils::ParseJsonText<Level>(text, name);
      // Recorded before the name and design checks, so a level that breaks those still counts as
      // present. One that fails to parse never gets here, and may therefore also be printed as a
      // hole.
      ids.insert(level.id);
      const int named = NumberInName(file);
      if (named != 0 && named != level.id)
        report(
            file, "id",
            "is " + std::to_string(level.id) + " but the file is named " + std::to_string(named) + ".json");
      for (const Brixel::Sim::DesignProblem& p : Brixel::Sim::DesignProblems(level, ShippedConfiguration()))
        report(file, p.place, p.message);
    } catch (const Brixel::Core::DataFileError& e) {
      report(file, e.Path(), e.Message());
    } catch (const std::exception& e) {
      report(file, "", e.what());
    }
  }
  // Holes belong to no single file, so they bypass report and are added to the count that decides
  // the exit status.
  problems += MissingLevels(ids, shipped, out);
  return problems == 0 ? 0 : 1;
}

}  // namespace Brixel::App
