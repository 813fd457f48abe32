// Parsing of `brixel script` command files.
#include "app/ScriptParser.h"

#include <cmath>
#include <sstream>

namespace Brixel::App {

namespace {

// Turns a script into a list of commands, one for each line that is neither blank nor a comment.
// ParseScript trims the line, reads its verb and then the arguments that verb needs from the same
// word stream. The first bad line ends the parse through Fail, which throws, so a caller gets
// either the whole list or none of it.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

[[noreturn]] void Fail(const std::string& script, int line, const std::string& text, const std::string& why) {
  throw ScriptError(script + ":" + std::to_string(line) + ": " + why + ": \"" + text + "\"");
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::istream& in, const std::string& scriptName) {
  std::vector<ScriptCommand> commands;
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string verb;
    words >> verb;
    ScriptCommand command;
    command.line = line;
    std::string rest;
    if (verb == "tap") {
      command.kind = ScriptCommand::Kind::Tap;
      // Negative cells are refused here, but no upper bound is known. tap 3.5 2 fails too: x takes
      // the 3 and y cannot start at the dot.
      if (!(words >> command.x >> command.y) || command.x < 0 || command.y < 0)
        Fail(scriptName, line, text, "expected \"tap X Y\" with two cell coordinates from 0");
    } else if (verb == "wait") {
      command.kind = ScriptCommand::Kind::Wait;
      // NaN compares false with < 0, so the finite test has to catch it.
      if (!(words >> command.seconds) || !std::isfinite(command.seconds) || command.seconds < 0)
        Fail(scriptName, line, text, "expected \"wait S\" with S seconds of game time, 0 or more");
    } else if (verb == "dump") {
      command.kind = ScriptCommand::Kind::Dump;
    } else {
      Fail(scriptName, line, text, "unknown command (expected tap, wait or dump)");
    }
    // The branches consume just their own arguments, so a word still left is an error: tap 3 4 5
    // leaves the 5.
    if (words >> rest) Fail(scriptName, line, text, "unexpected text after the command");
    commands.push_back(command);
  }
  return commands;
}

}  // namespace Brixel::App
