// The script language of `brixel script`: one command a line (tap X Y, wait S, dump), # comments.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Brixel::App {

struct ScriptCommand {
  enum class Kind { Tap, Wait, Dump } kind = Kind::Dump;
  int x = 0, y = 0;      // Tap: the cell
  double seconds = 0;    // Wait: game time
  int line = 0;          // 1-based line of the script
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every command; a line that is not a command is an error naming the script and the line.
std::vector<ScriptCommand> ParseScript(std::istream& in, const std::string& scriptName);

}  // namespace Brixel::App
