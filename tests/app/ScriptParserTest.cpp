// The script language: commands, comments and blank lines, and errors that name the line.
#include <gtest/gtest.h>

#include <sstream>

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
      {"wait soon\n", "wait S"},    {"tap 1 2 3\n", "unexpected"},   {"tap -1 0\n", "tap X Y"},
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

}  // namespace
