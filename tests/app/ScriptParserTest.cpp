// The script language: commands, comments and blank lines, and errors that name the line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "flow/ScriptParser.h"

using Brixel::App::ParseScript;
using Brixel::App::ScriptCommand;
using Brixel::App::ScriptError;

namespace {

TEST(ScriptParserTest, CommandsCommentsAndBlankLines) {
  std::istringstream in("# a replay\n\ntap 3 4\n  wait 0.5  \ndump\ntap 0 0\r\n");
  auto commands = ParseScript(in, "taps.txt");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Tap);
  EXPECT_EQ(commands[0].x, 3);
  EXPECT_EQ(commands[0].y, 4);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ(commands[1].seconds, 0.5);
  EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Dump);
  EXPECT_EQ(commands[3].line, 6);
}

// A byte-order mark, as some editors write it, starts the file and not its first command; anywhere else it
// is no command.
TEST(ScriptParserTest, AByteOrderMarkAtTheStartIsSkipped) {
  // The mark may stand before a command, a comment or nothing; the last two still leave the tap as
  // the first command. When adding a text, do not let a hex digit follow \xBF directly: in
  // "\xBFdump" the d would become part of the escape.
  for (const char* text : {"\xEF\xBB\xBFtap 1 2\ndump\n", "\xEF\xBB\xBF# replay\ntap 1 2\ndump\n",
                           "\xEF\xBB\xBF\ntap 1 2\ndump\n"}) {
    std::istringstream in(text);
    const auto commands = ParseScript(in, "bom.txt");
    ASSERT_EQ(commands.size(), 2u) << text;
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(commands[0].x, 1);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Dump);
  }
  std::istringstream later("dump\n\xEF\xBB\xBFtap 1 2\n");
  try {
    ParseScript(later, "bom.txt");
    // Reached only when ParseScript returns normally; the tests below use the same pattern for
    // input that must throw.
    ADD_FAILURE() << "a mark on the second line was accepted";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("bom.txt:2:"), std::string::npos) << e.what();
  }
}

TEST(ScriptParserTest, ErrorsNameTheScriptAndLine) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // A case looks for either the place ("s.txt:2:") or the form that was expected ("wait S"), not
  // the whole message. The nan case matters because nan compares false with any bound, so a plain
  // "less than 0" check would let it through.
  const Case cases[] = {
      {"tap 1\n", "s.txt:1:"},      {"dump\nswap 1 2\n", "s.txt:2:"}, {"wait -1\n", "wait S"},
      {"wait soon\n", "wait S"},    {"tap 1 2 3\n", "unexpected"},    {"tap -1 0\n", "tap X Y"},
      {"dump now\n", "unexpected"}, {"wait nan\n", "wait S"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    try {
      ParseScript(in, "s.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptParserTest, RoundCommands) {
  using Kind = ScriptCommand::Kind;
  using Value = ScriptCommand::Value;
  using Brixel::Game::Common::BoosterType;
  // A field left off the end of a row takes the default written here, but a {} inside a row is the
  // enum's value 0. Rows of both sorts are compared with the same untouched fields of
  // ScriptCommand, so they agree only while Watch and HorizontalBomb are the zero values.
  struct Case {
    const char* text;
    Kind kind;
    std::string name = {};
    ScriptCommand::AdEnd adEnd = ScriptCommand::AdEnd::Watch;
    Value value = Value::Coins;
    BoosterType booster = BoosterType::HorizontalBomb;
    int amount = 0;
  };
  // Blanks around a button name are trimmed, while the one inside a file name is kept. The amounts
  // 0, 1000000000 and 1000 are the ends of their ranges and must be accepted.
  const Case cases[] = {
      {"press WatchButton", Kind::Press, "WatchButton"},
      {"press  Booster1Button  ", Kind::Press, "Booster1Button"},
      {"ads watch", Kind::Ads, {}, ScriptCommand::AdEnd::Watch},
      {"ads close", Kind::Ads, {}, ScriptCommand::AdEnd::Close},
      {"ads fail", Kind::Ads, {}, ScriptCommand::AdEnd::Fail},
      {"set coins 0", Kind::Set, {}, {}, Value::Coins, {}, 0},
      {"set coins 1000000000", Kind::Set, {}, {}, Value::Coins, {}, 1'000'000'000},
      {"set lives 3", Kind::Set, {}, {}, Value::Lives, {}, 3},
      {"set booster ColorBomb 12", Kind::Set, {}, {}, Value::Booster, BoosterType::ColorBomb, 12},
      {"set booster VerticalBomb 1000", Kind::Set, {}, {}, Value::Booster, BoosterType::VerticalBomb, 1000},
      {"shot out/my board.png", Kind::Shot, "out/my board.png"},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string("# round\n") + c.text + "\n");
    auto commands = ParseScript(in, "s.txt");
    ASSERT_EQ(commands.size(), 1u) << c.text;
    const ScriptCommand& command = commands[0];
    EXPECT_EQ(command.line, 2) << c.text;
    EXPECT_EQ(command.kind, c.kind) << c.text;
    EXPECT_EQ(command.name, c.name) << c.text;
    // Fields a command does not use keep their defaults.
    EXPECT_EQ(command.adEnd, c.adEnd) << c.text;
    EXPECT_EQ(command.value, c.value) << c.text;
    EXPECT_EQ(command.booster, c.booster) << c.text;
    EXPECT_EQ(command.amount, c.amount) << c.text;
  }
}

TEST(ScriptParserTest, BadRoundCommandsNameTheLineAndWhatIsExpected) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // After "ads watch" or "ads close" a further word must be a number of seconds, so "twice" is
  // refused as a bad S, but after 30 as unexpected text; "ads fail" takes no number. 1000000001
  // still fits an int and is stopped by the range, while 99999999999999999999 is too big even for
  // 64 bits, so there the conversion has to fail. A wheel turn of 101 is one past the limit in
  // each direction.
  const Case cases[] = {
      {"press", "s.txt:1: expected \"press NAME\""},
      {"ads", "expected \"ads watch\", \"ads close\" or \"ads fail\""},
      {"ads skip", "expected \"ads watch\""},
      {"ads watch twice", "expected \"ads watch S\" or \"ads close S\""},
      {"ads watch 30 twice", "unexpected text after the command"},
      {"ads fail 2", "expected \"ads watch S\" or \"ads close S\""},
      {"set", "expected \"set coins N\", \"set lives N\" or \"set booster KIND N\""},
      {"set gems 5", "expected \"set coins N\""},
      {"set coins", "set coins N\" with N from 0 to 1000000000"},
      {"set coins -1", "set coins N\" with N from 0 to 1000000000"},
      {"set coins 1000000001", "set coins N\" with N from 0 to 1000000000"},
      {"set coins 99999999999999999999", "set coins N\""},
      {"set coins 1.5", "set coins N\""},
      {"set coins 12 more", "unexpected text after the command"},
      {"set lives 1001", "set lives N\" with N from 0 to 1000"},
      {"set booster Rocket 1", "KIND HorizontalBomb, VerticalBomb, Dynamite or ColorBomb"},
      {"set booster Dynamite", "set booster KIND N\" with N from 0 to 1000"},
      {"set booster Dynamite 1001", "with N from 0 to 1000"},
      {"shot", "expected \"shot FILE\""},
      {"fly away",
       "unknown command (expected tap, press, key, wheel, wait, background, ads, set, shot or dump)"},
      {"key", "expected \"key escape\" or \"key back\""},
      {"key enter", "expected \"key escape\" or \"key back\""},
      {"key escape twice", "unexpected text after the command"},
      {"wheel", "expected \"wheel N\""},
      {"wheel up", "expected \"wheel N\""},
      {"wheel nan", "expected \"wheel N\""},
      {"wheel 101", "at most 100 either way"},
      {"wheel -101", "at most 100 either way"},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.text) + "\n");
    try {
      ParseScript(in, "s.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

// Presses count towards the script's game time, so that a script of endless presses is refused before it
// runs.
TEST(ScriptParserTest, KeysAndWheelTurns) {
  // The two key names stay distinct values. Notches may be fractional and signed, and -100 is
  // itself still allowed.
  std::istringstream in("key escape\nkey back\nwheel 2.5\nwheel -100\n");
  auto commands = ParseScript(in, "s.txt");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Key);
  EXPECT_EQ(commands[0].key, Brixel::Engine::Key::Escape);
  EXPECT_EQ(commands[1].key, Brixel::Engine::Key::Back);
  EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Wheel);
  EXPECT_DOUBLE_EQ(commands[2].notches, 2.5);
  EXPECT_DOUBLE_EQ(commands[3].notches, -100);
}

TEST(ScriptParserTest, PressesCountTowardsTheGameTime) {
  // The cast rounds down to the largest number of whole presses that fits. If a press took 0.5 of
  // 3600 seconds, 7200 would fit and one more would be refused. The count must also stay within
  // kMaxScriptCommands, or the first parse would throw for that reason.
  const int presses = static_cast<int>(Brixel::App::kMaxScriptGameSeconds / Brixel::App::PressSeconds());
  std::string fits, tooMany;
  for (int i = 0; i < presses; ++i) fits += "press OkButton\n";
  tooMany = fits + "press OkButton\n";
  std::istringstream ok(fits), refused(tooMany);
  EXPECT_EQ(ParseScript(ok, "s.txt").size(), static_cast<size_t>(presses));
  EXPECT_THROW(ParseScript(refused, "s.txt"), ScriptError);
}

// Scripts that would run for hours, never end, or echo bytes that drive a terminal are refused at once.
TEST(ScriptParserTest, HostileScriptsAreRefusedNamingTheLine) {
  std::string manyCommands;
  // The <= makes one command more than the limit.
  for (std::size_t i = 0; i <= Brixel::App::kMaxScriptCommands; ++i) manyCommands += "dump\n";
  struct Case {
    const char* name;
    std::string text;
    const char* mentions;
  };
  const Case cases[] = {
      {"a wait beyond int frames", "wait 1e9\n",
       "s.txt:1: the script's taps and waits come to more than 3600"},
      {"a wait of a day", "tap 0 0\nwait 1e5\n", "s.txt:2: the script's taps and waits"},
      {"waits that add up", "wait 3000\n# long\nwait 599\ntap 1 1\nwait 1\n", "s.txt:5: the script's"},
      {"a wait beyond a double", "wait 1e400\n", "s.txt:1: expected \"wait S\""},
      {"a cell beyond int", "tap 99999999999 0\n", "s.txt:1: expected \"tap X Y\""},
      {"a line too long", "dump " + std::string(300, ' ') + "x\n",
       "s.txt:1: a line may hold at most 256 bytes"},
      {"too many commands", manyCommands, "a script may hold at most 100000 commands"},
      {"an escape sequence", "tap \x1b[2J\x1b]0;pwned\x07\n", "\\x1b[2J\\x1b]0;pwned\\x07"},
      {"bytes that are not UTF-8", "wait \xff\n", "\"wait \\xff\""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    try {
      ParseScript(in, "s.txt");
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.mentions), std::string::npos) << c.name << ": " << what;
      // The offending text may be quoted only in escaped form, with \x1b spelled out as four
      // printable characters; the raw byte must not reach the terminal.
      EXPECT_EQ(what.find('\x1b'), std::string::npos) << c.name;
      // Keeps the message short whatever the script holds: the line of 306 bytes cannot be echoed
      // whole.
      EXPECT_LT(what.size(), 300u) << c.name;
    }
  }
}

// 3599 + 1 comes to exactly 3600, so the limit itself is allowed and only a sum above it is
// refused.
TEST(ScriptParserTest, AScriptOfExactlyTheLongestGameTimeRuns) {
  std::istringstream in("wait 3599\nwait 1\n");
  EXPECT_EQ(ParseScript(in, "s.txt").size(), 2u);
}

// An endless input (standard input from /dev/zero) is refused at its first line, not read until memory ends.
TEST(ScriptParserTest, AnEndlessLineIsRefusedAtOnce) {
  // The device gives zero bytes without end and never a newline, so the parser has to check the
  // length while it reads. Fetching the whole line first would never return.
  std::ifstream zero("/dev/zero", std::ios::binary);
  ASSERT_TRUE(zero);
  EXPECT_THROW(ParseScript(zero, "<stdin>"), ScriptError);
}

}  // namespace

// Calendar time in the background: from nothing to a month, and nothing but one number.
TEST(ScriptParserTest, BackgroundTakesCalendarSecondsUpToAMonth) {
  // The sign of seconds chooses the branch below. 0 is a valid time, so the test there must stay
  // "below 0" and not "0 or less".
  struct Case {
    const char* text;
    double seconds;  // accepted with these seconds; below 0: refused
  };
  // 2592000 is 30 * 24 * 3600; it and 0 are accepted, and one second more is refused.
  const Case cases[] = {
      {"background 0", 0},        {"background 1200", 1200},
      {"background 1.5", 1.5},    {"background 2592000", 2592000},
      {"background", -1},         {"background -1", -1},
      {"background 2592001", -1}, {"background soon", -1},
      {"background nan", -1},     {"background inf", -1},
      {"background 5 6", -1},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.text) + "\n");
    if (c.seconds < 0) {
      try {
        ParseScript(in, "s.txt");
        ADD_FAILURE() << "accepted: " << c.text;
      } catch (const ScriptError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("s.txt:1: "), std::string::npos) << what;
        // Two messages are possible because "background 5 6" starts with a valid number and fails
        // only on what follows it.
        EXPECT_TRUE(what.find("from 0 to 2592000 (30 days)") != std::string::npos ||
                    what.find("unexpected text after the command") != std::string::npos)
            << what;
      }
      continue;
    }
    auto commands = ParseScript(in, "s.txt");
    ASSERT_EQ(commands.size(), 1u) << c.text;
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Background) << c.text;
    EXPECT_DOUBLE_EQ(commands[0].seconds, c.seconds) << c.text;
  }
}

// A background command costs game time too, so that endless ones are refused before the run.
TEST(ScriptParserTest, BackgroundCommandsCountTowardsTheGameTime) {
  // The calendar seconds are not what is counted: "background 2592000" passes above, though it is
  // far beyond the 3600 seconds of game time. Each command costs BackgroundSeconds() instead, and
  // the cast again rounds down to the most that fit.
  const int count = static_cast<int>(Brixel::App::kMaxScriptGameSeconds / Brixel::App::BackgroundSeconds());
  std::string fits;
  for (int i = 0; i < count; ++i) fits += "background 1\n";
  // One command past that count must tip the total over the limit, even though its own time away
  // is just 1 second.
  std::istringstream ok(fits), refused(fits + "background 1\n");
  EXPECT_EQ(ParseScript(ok, "s.txt").size(), static_cast<size_t>(count));
  EXPECT_THROW(ParseScript(refused, "s.txt"), ScriptError);
}
