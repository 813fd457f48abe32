// The subcommands of the brixel program and their options.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace Brixel::App {

struct PlayOptions {
  std::string dataDir;
  uint64_t seed = 0;  // 0: a seed from the clock, printed so a session can be replayed
  bool seedGiven = false;
  std::string size = "540x960";
  std::string eventsFile;  // analytics events as JSON lines; default: events.jsonl in the data folder
};

void AddPlayOptions(CLI::App& app, PlayOptions& options);
int RunPlay(const PlayOptions& options);

// Options every subcommand that runs the game shares.
void AddEventsOption(CLI::App& app, std::string& eventsFile);

// "WxH" with both sides between 64 and 8192 pixels.
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace Brixel::App
