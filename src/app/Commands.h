// The subcommands of the brixel program and their options.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "flow/GameFlow.h"

namespace Brixel::Engine {
class World;
}

namespace Brixel::App {

struct PlayOptions {
  bool gallery = false;  // the gallery of sprites and sounds instead of the game
  std::string dataDir;
  uint64_t seed = 0;  // 0: a seed from the clock, printed so a session can be replayed
  bool seedGiven = false;
  std::string size = "540x960";
  std::string eventsFile;  // analytics events as JSON lines; default: events.jsonl in the data folder
  int level = 0;           // open this level at once (0: the home screen)
  bool levelGiven = false;
  bool developmentBuild = false;  // --dev: the buttons that jump to the next and the previous level
  bool verbose = false;           // --verbose: info lines of the log too, not only warnings and errors
};

struct ScriptOptions {
  std::string levelPath;
  std::string configPath;
  uint64_t seed = 1;
  std::string screen = "540x960";
  std::string eventsFile;
  std::string dataDir;
  std::string scriptPath;
  bool goalsPopup = false;  // open the level goals popup first instead of starting play at once
  // Called once the run's world has its systems and scenes, before anything loads: a caller (a test) may
  // register templates of its own there, for example a popup the game opens.
  std::function<void(Engine::World&)> prepareWorld;
};

void AddPlayOptions(CLI::App& app, PlayOptions& options);
void AddScriptOptions(CLI::App& app, ScriptOptions& options);
// Exit status: 0 done, 2 the level or configuration did not load, the data folder is in use or the events
// file could not be written, 3 a script error (a picture that cannot be written among them).
int RunScript(const ScriptOptions& options, std::istream& standardInput, std::ostream& out,
              std::ostream& err);
// Exit status: 0 done, 1 the game could not run (no display), 2 a data file did not load or the data folder
// is in use.
int RunPlay(const PlayOptions& options);

// Options every subcommand that runs the game shares.
void AddEventsOption(CLI::App& app, std::string& eventsFile);

// A validator of --seed: "" for decimal digits that fit 64 bits, otherwise why not. The option's own
// conversion would take "-1" as 2^64 - 1.
std::string SeedProblem(const std::string& text);

}  // namespace Brixel::App
