// The script language of `brixel script`: one command a line (tap X Y, wait S, dump), # comments.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Brixel::App {

struct ScriptCommand {
  enum class Kind { Tap, Wait, Dump } kind = Kind::Dump;
  int x = 0, y = 0;    // Tap: the cell
  double seconds = 0;  // Wait: game time
  int line = 0;        // 1-based line of the script
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds of a script. A run plays its game time frame by frame, so an hour of it is already minutes of
// work; a longer script is refused before anything runs. A tap takes two frames.
inline constexpr double kMaxScriptGameSeconds = 3600;
inline constexpr std::size_t kMaxScriptLineBytes = 256;
inline constexpr std::size_t kMaxScriptCommands = 100'000;

// Reads every command; a line that is not a command, a line longer than kMaxScriptLineBytes, more than
// kMaxScriptCommands commands and more than kMaxScriptGameSeconds of game time in all are errors naming the
// script and the line. Text of the script echoed in a message is escaped.
std::vector<ScriptCommand> ParseScript(std::istream& in, const std::string& scriptName);

}  // namespace Brixel::App
