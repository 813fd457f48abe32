// Parsing of `brixel script` command files.
#include "flow/ScriptParser.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/PrintableText.h"
#include "platform/engine/World.h"
#include "screens/Widgets.h"

namespace Brixel::App {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

[[noreturn]] void Fail(const std::string& script, int line, const std::string& text, const std::string& why) {
  throw ScriptError(Engine::PrintableText(script) + ":" + std::to_string(line) + ": " + why + ": " +
                    Engine::QuotedText(text, 80));
}

// One line without its newline; false at the end of the input. Stops reading at the bound, so that an
// endless line (standard input from /dev/zero) is refused at once.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::istream::sentry sentry(in, /*noskipws=*/true);
  if (!sentry) return false;
  std::streambuf* buffer = in.rdbuf();
  while (true) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (line.size() == kMaxScriptLineBytes) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

// A whole number from 0 to max, and nothing else.
bool ReadAmount(std::istringstream& words, int max, int& amount) {
  std::string word;
  if (!(words >> word) || word.empty() || word.size() > 10) return false;
  long long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  amount = static_cast<int>(value);
  return true;
}

// The rest of the line after the verb, trimmed: a name or a path may hold spaces.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  return Trim(rest);
}

}  // namespace

double PressSeconds() {
  using Orvane::GUI::AnimatedButton;
  return AnimatedButton::kBlockTime + AnimatedButton::kClickDelay + 3 * Engine::World::kFixedStep +
         kPressReachLimit + kAdResultLimit + kSceneChangeLimit + Engine::World::kFixedStep;
}

double BackgroundSeconds() {
  return 2 * Engine::World::kFixedStep + kAdResultLimit;
}

std::vector<ScriptCommand> ParseScript(std::istream& in, const std::string& scriptName) {
  std::vector<ScriptCommand> commands;
  std::string raw;
  int line = 0;
  bool tooLong = false;
  double gameSeconds = 0;
  while (ReadLine(in, raw, tooLong)) {
    ++line;
    if (tooLong)
      Fail(scriptName, line, raw,
           "a line may hold at most " + std::to_string(kMaxScriptLineBytes) + " bytes");
    // Editors may start a UTF-8 file with a byte-order mark; it is no part of the first command.
    if (line == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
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
      if (!(words >> command.x >> command.y) || command.x < 0 || command.y < 0)
        Fail(scriptName, line, text, "expected \"tap X Y\" with two cell coordinates from 0");
      gameSeconds += 2 * Engine::World::kFixedStep;
    } else if (verb == "wait") {
      command.kind = ScriptCommand::Kind::Wait;
      if (!(words >> command.seconds) || !std::isfinite(command.seconds) || command.seconds < 0)
        Fail(scriptName, line, text, "expected \"wait S\" with S seconds of game time, 0 or more");
      gameSeconds += command.seconds;
    } else if (verb == "background") {
      command.kind = ScriptCommand::Kind::Background;
      if (!(words >> command.seconds) || !std::isfinite(command.seconds) || command.seconds < 0 ||
          command.seconds > kMaxBackgroundSeconds)
        Fail(scriptName, line, text,
             "expected \"background S\" with S seconds of calendar time, from 0 to " +
                 std::to_string(static_cast<int>(kMaxBackgroundSeconds)) + " (30 days)");
      gameSeconds += BackgroundSeconds();
    } else if (verb == "press") {
      command.kind = ScriptCommand::Kind::Press;
      command.name = Rest(words);
      if (command.name.empty()) Fail(scriptName, line, text, "expected \"press NAME\" with a button's name");
      gameSeconds += PressSeconds();
    } else if (verb == "key") {
      command.kind = ScriptCommand::Kind::Key;
      std::string name;
      words >> name;
      if (name == "escape")
        command.key = Engine::Key::Escape;
      else if (name == "back")
        command.key = Engine::Key::Back;
      else
        Fail(scriptName, line, text, "expected \"key escape\" or \"key back\"");
      gameSeconds += PressSeconds();
    } else if (verb == "wheel") {
      command.kind = ScriptCommand::Kind::Wheel;
      if (!(words >> command.notches) || !std::isfinite(command.notches) ||
          std::abs(command.notches) > kMaxScriptWheelNotches)
        Fail(scriptName, line, text,
             "expected \"wheel N\" with N notches away from you (negative: towards you), at most " +
                 std::to_string(static_cast<int>(kMaxScriptWheelNotches)) + " either way");
      gameSeconds += 2 * Engine::World::kFixedStep;
    } else if (verb == "ads") {
      command.kind = ScriptCommand::Kind::Ads;
      std::string how;
      words >> how;
      if (how == "watch")
        command.adEnd = ScriptCommand::AdEnd::Watch;
      else if (how == "close")
        command.adEnd = ScriptCommand::AdEnd::Close;
      else if (how == "fail")
        command.adEnd = ScriptCommand::AdEnd::Fail;
      else
        Fail(scriptName, line, text, "expected \"ads watch\", \"ads close\" or \"ads fail\"");
      // An optional time on screen: the ad covers the game that long before it ends so.
      std::string rest;
      if (words >> rest) {
        char* end = nullptr;
        command.seconds = std::strtod(rest.c_str(), &end);
        if (command.adEnd == ScriptCommand::AdEnd::Fail || *end != '\0' || !std::isfinite(command.seconds) ||
            command.seconds < 0 || command.seconds > kMaxAdSeconds)
          Fail(scriptName, line, text,
               "expected \"ads watch S\" or \"ads close S\" with S seconds of game time on screen, from 0 "
               "to " +
                   std::to_string(static_cast<int>(kMaxAdSeconds)));
        gameSeconds += command.seconds;
      }
    } else if (verb == "set") {
      command.kind = ScriptCommand::Kind::Set;
      std::string what;
      words >> what;
      if (what == "coins") {
        command.value = ScriptCommand::Value::Coins;
        if (!ReadAmount(words, kMaxScriptCoins, command.amount))
          Fail(scriptName, line, text,
               "expected \"set coins N\" with N from 0 to " + std::to_string(kMaxScriptCoins));
      } else if (what == "lives") {
        command.value = ScriptCommand::Value::Lives;
        if (!ReadAmount(words, kMaxScriptLives, command.amount))
          Fail(scriptName, line, text,
               "expected \"set lives N\" with N from 0 to " + std::to_string(kMaxScriptLives));
      } else if (what == "booster") {
        command.value = ScriptCommand::Value::Booster;
        std::string kind;
        words >> kind;
        auto booster = Game::Common::EnumFromName(Game::Common::kBoosterTypeNames, kind);
        if (!booster)
          Fail(scriptName, line, text,
               "expected \"set booster KIND N\" with KIND HorizontalBomb, VerticalBomb, Dynamite or "
               "ColorBomb");
        command.booster = *booster;
        if (!ReadAmount(words, kMaxScriptBoosters, command.amount))
          Fail(scriptName, line, text,
               "expected \"set booster KIND N\" with N from 0 to " + std::to_string(kMaxScriptBoosters));
      } else {
        Fail(scriptName, line, text, "expected \"set coins N\", \"set lives N\" or \"set booster KIND N\"");
      }
    } else if (verb == "shot") {
      command.kind = ScriptCommand::Kind::Shot;
      command.name = Rest(words);
      if (command.name.empty())
        Fail(scriptName, line, text, "expected \"shot FILE\" with the PNG file to write");
    } else if (verb == "dump") {
      command.kind = ScriptCommand::Kind::Dump;
    } else {
      Fail(scriptName, line, text,
           "unknown command (expected tap, press, key, wheel, wait, background, ads, set, shot or dump)");
    }
    if (words >> rest) Fail(scriptName, line, text, "unexpected text after the command");
    if (gameSeconds > kMaxScriptGameSeconds)
      Fail(scriptName, line, text,
           "the script's taps and waits come to more than " +
               std::to_string(static_cast<int>(kMaxScriptGameSeconds)) +
               " seconds of game time, the most a script may run");
    if (commands.size() == kMaxScriptCommands)
      Fail(scriptName, line, text,
           "a script may hold at most " + std::to_string(kMaxScriptCommands) + " commands");
    commands.push_back(command);
  }
  return commands;
}

}  // namespace Brixel::App
