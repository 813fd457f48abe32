// Parsing of `brixel script` command files.
#include "flow/ScriptParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string_view>

#include "base/PrintableText.h"
#include "platform/engine/World.h"
#include "screens/Widgets.h"

namespace Brixel::App {

namespace {

// Turns script text into a list of commands without running any of them. ParseScript takes bounded
// lines from ReadLine, trims them, reads the first word as the verb and lets that verb's branch
// read its operands from the same word stream. The helpers report bad input by false or an empty
// string, and ParseScript passes it to Fail, which throws, so a caller gets the whole list or none
// of it. Along the way it adds up the game time the commands may take, with PressSeconds and
// BackgroundSeconds as worst cases.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Never returns, so the branches below go on after a Fail call as if the check had passed.
[[noreturn]] void Fail(const std::string& script, int line, const std::string& text, const std::string& why) {
  throw ScriptError(Engine::PrintableText(script) + ":" + std::to_string(line) + ": " + why + ": " +
                    Engine::QuotedText(text, 80));
}

// One line without its newline; false at the end of the input. Stops reading at the bound, so that an
// endless line (standard input from /dev/zero) is refused at once.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  // Without noskipws the sentry would swallow blank lines and leading blanks, and the line numbers
  // in messages would drift.
  std::istream::sentry sentry(in, /*noskipws=*/true);
  if (!sentry) return false;
  std::streambuf* buffer = in.rdbuf();
  while (true) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // A last line without a newline is still delivered; the end-of-file bit makes the next call
      // return false at the sentry.
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    // Tested after the newline, so a line of exactly 256 bytes passes and the 257th byte is
    // refused.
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
  // Ten digits are enough for the largest bound, 1000000000, and cannot overflow the long long
  // below. Signs and decimal points fail the digit test.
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

// The words of one command's line after its verb, and how the line fails.
class ScriptLine : public std::istringstream {
 public:
  ScriptLine(const std::string& script, int line, const std::string& text)
      : std::istringstream(text), _script(script), _line(line), _text(text) {}
  [[noreturn]] void Fail(const std::string& why) const { App::Fail(_script, _line, _text, why); }

 private:
  const std::string& _script;
  int _line;
  const std::string& _text;
};

// Game time a tap, or a turn of the wheel, takes: a frame to press and a frame to release.
constexpr double kTwoFrames = 2 * Engine::World::kFixedStep;

double ParseTap(ScriptLine& words, ScriptCommand& command) {
  if (!(words >> command.x >> command.y) || command.x < 0 || command.y < 0)
    words.Fail("expected \"tap X Y\" with two cell coordinates from 0");
  return kTwoFrames;
}

double ParsePress(ScriptLine& words, ScriptCommand& command) {
  command.name = Rest(words);
  if (command.name.empty()) words.Fail("expected \"press NAME\" with a button's name");
  return PressSeconds();
}

double ParseKey(ScriptLine& words, ScriptCommand& command) {
  std::string name;
  words >> name;
  if (name == "escape")
    command.key = Engine::Key::Escape;
  else if (name == "back")
    command.key = Engine::Key::Back;
  else
    words.Fail("expected \"key escape\" or \"key back\"");
  return PressSeconds();
}

double ParseWheel(ScriptLine& words, ScriptCommand& command) {
  if (!(words >> command.notches) || !std::isfinite(command.notches) ||
      std::abs(command.notches) > kMaxScriptWheelNotches)
    words.Fail("expected \"wheel N\" with N notches away from you (negative: towards you), at most " +
               std::to_string(static_cast<int>(kMaxScriptWheelNotches)) + " either way");
  return kTwoFrames;
}

double ParseWait(ScriptLine& words, ScriptCommand& command) {
  if (!(words >> command.seconds) || !std::isfinite(command.seconds) || command.seconds < 0)
    words.Fail("expected \"wait S\" with S seconds of game time, 0 or more");
  return command.seconds;
}

double ParseBackground(ScriptLine& words, ScriptCommand& command) {
  if (!(words >> command.seconds) || !std::isfinite(command.seconds) || command.seconds < 0 ||
      command.seconds > kMaxBackgroundSeconds)
    words.Fail("expected \"background S\" with S seconds of calendar time, from 0 to " +
               std::to_string(static_cast<int>(kMaxBackgroundSeconds)) + " (30 days)");
  return BackgroundSeconds();
}

double ParseAds(ScriptLine& words, ScriptCommand& command) {
  std::string how;
  words >> how;
  if (how == "watch")
    command.adEnd = ScriptCommand::AdEnd::Watch;
  else if (how == "close")
    command.adEnd = ScriptCommand::AdEnd::Close;
  else if (how == "fail")
    command.adEnd = ScriptCommand::AdEnd::Fail;
  else
    words.Fail("expected \"ads watch\", \"ads close\" or \"ads fail\"");
  // An optional time on screen: the ad covers the game that long before it ends so.
  std::string onScreen;
  if (!(words >> onScreen)) return 0;
  char* end = nullptr;
  command.seconds = std::strtod(onScreen.c_str(), &end);
  if (command.adEnd == ScriptCommand::AdEnd::Fail || *end != '\0' || !std::isfinite(command.seconds) ||
      command.seconds < 0 || command.seconds > kMaxAdSeconds)
    words.Fail(
        "expected \"ads watch S\" or \"ads close S\" with S seconds of game time on screen, from 0 to " +
        std::to_string(static_cast<int>(kMaxAdSeconds)));
  return command.seconds;
}

double ParseSet(ScriptLine& words, ScriptCommand& command) {
  std::string what;
  words >> what;
  if (what == "coins") {
    command.value = ScriptCommand::Value::Coins;
    if (!ReadAmount(words, kMaxScriptCoins, command.amount))
      words.Fail("expected \"set coins N\" with N from 0 to " + std::to_string(kMaxScriptCoins));
  } else if (what == "lives") {
    command.value = ScriptCommand::Value::Lives;
    if (!ReadAmount(words, kMaxScriptLives, command.amount))
      words.Fail("expected \"set lives N\" with N from 0 to " + std::to_string(kMaxScriptLives));
  } else if (what == "booster") {
    command.value = ScriptCommand::Value::Booster;
    std::string kind;
    words >> kind;
    auto booster = Game::Common::EnumFromName(Game::Common::kBoosterTypeNames, kind);
    if (!booster)
      words.Fail(
          "expected \"set booster KIND N\" with KIND HorizontalBomb, VerticalBomb, Dynamite or ColorBomb");
    command.booster = *booster;
    if (!ReadAmount(words, kMaxScriptBoosters, command.amount))
      words.Fail("expected \"set booster KIND N\" with N from 0 to " + std::to_string(kMaxScriptBoosters));
  } else {
    words.Fail("expected \"set coins N\", \"set lives N\" or \"set booster KIND N\"");
  }
  return 0;
}

double ParseShot(ScriptLine& words, ScriptCommand& command) {
  command.name = Rest(words);
  if (command.name.empty()) words.Fail("expected \"shot FILE\" with the PNG file to write");
  return 0;
}

double ParseDump(ScriptLine& /*words*/, ScriptCommand& /*command*/) {
  return 0;
}

// One row per command of the language: its verb, and how it reads the rest of its line into the command,
// giving the game time the command takes at most. An unknown verb's error lists the verbs in this order.
struct CommandRow {
  std::string_view verb;
  ScriptCommand::Kind kind;
  double (*parse)(ScriptLine& words, ScriptCommand& command);
};
constexpr CommandRow kCommands[] = {
    {"tap", ScriptCommand::Kind::Tap, ParseTap},
    {"press", ScriptCommand::Kind::Press, ParsePress},
    {"key", ScriptCommand::Kind::Key, ParseKey},
    {"wheel", ScriptCommand::Kind::Wheel, ParseWheel},
    {"wait", ScriptCommand::Kind::Wait, ParseWait},
    {"background", ScriptCommand::Kind::Background, ParseBackground},
    {"ads", ScriptCommand::Kind::Ads, ParseAds},
    {"set", ScriptCommand::Kind::Set, ParseSet},
    {"shot", ScriptCommand::Kind::Shot, ParseShot},
    {"dump", ScriptCommand::Kind::Dump, ParseDump},
};
static_assert(std::size(kCommands) == ScriptCommand::kKinds, "a row for every kind of command");

// "tap, press, ... or dump", for the error of an unknown verb.
std::string VerbList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    if (i > 0) list += i + 1 == std::size(kCommands) ? " or " : ", ";
    list += kCommands[i].verb;
  }
  return list;
}

}  // namespace

// Mirrors the steps of a press in ScriptSession::Run and must change with them. The three steps
// are the press frame, the release frame and the one after the click delay; the last is the frame
// AwaitScene ends with.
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
    const std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') continue;
    ScriptLine words(scriptName, line, text);
    std::string verb;
    words >> verb;
    const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [&](const CommandRow& r) { return r.verb == verb; });
    if (row == std::end(kCommands)) words.Fail("unknown command (expected " + VerbList() + ")");
    ScriptCommand command;
    command.line = line;
    command.kind = row->kind;
    gameSeconds += row->parse(words, command);
    if (std::string rest; words >> rest) words.Fail("unexpected text after the command");
    if (gameSeconds > kMaxScriptGameSeconds)
      words.Fail("the script's taps and waits come to more than " +
                 std::to_string(static_cast<int>(kMaxScriptGameSeconds)) +
                 " seconds of game time, the most a script may run");
    if (commands.size() == kMaxScriptCommands)
      words.Fail("a script may hold at most " + std::to_string(kMaxScriptCommands) + " commands");
    commands.push_back(command);
  }
  return commands;
}

}  // namespace Brixel::App
