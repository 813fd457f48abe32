// The script language: commands, comments and blank lines, and errors that name the line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ScriptParser.h"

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

TEST(ScriptParserTest, ErrorsNameTheScriptAndLine) {
  struct Case {
    const char* text;
    const char* mentions;
  };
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

// Scripts that would run for hours, never end, or echo bytes that drive a terminal are refused at once.
TEST(ScriptParserTest, HostileScriptsAreRefusedNamingTheLine) {
  std::string manyCommands;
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
      EXPECT_EQ(what.find('\x1b'), std::string::npos) << c.name;
      EXPECT_LT(what.size(), 300u) << c.name;
    }
  }
}

TEST(ScriptParserTest, AScriptOfExactlyTheLongestGameTimeRuns) {
  std::istringstream in("wait 3599\nwait 1\n");
  EXPECT_EQ(ParseScript(in, "s.txt").size(), 2u);
}

// An endless input (standard input from /dev/zero) is refused at its first line, not read until memory ends.
TEST(ScriptParserTest, AnEndlessLineIsRefusedAtOnce) {
  std::ifstream zero("/dev/zero", std::ios::binary);
  ASSERT_TRUE(zero);
  EXPECT_THROW(ParseScript(zero, "<stdin>"), ScriptError);
}

}  // namespace
