// Outside text in messages: what could drive a terminal is escaped, printable text is kept, long text is cut.
#include <gtest/gtest.h>

#include <string>

#include "base/PrintableText.h"

namespace Brixel::Engine {
namespace {

TEST(PrintableTextTest, EscapesWhatCouldDriveATerminalAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"printable ASCII, quotes and backslashes", R"(tap 3 "x" \ y)", R"(tap 3 "x" \ y)"},
      {"letters of other scripts", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8E\xAE",
       "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8E\xAE"},
      {"an escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
      {"DEL and NUL", std::string("x\x7fy\0z", 5), "x\\x7fy\\x00z"},
      {"the 8-bit control sequence introducer",
       "\xC2\x9B"
       "2J",
       "\\u009b2J"},
      {"a right-to-left override",
       "abc\xE2\x80\xAE"
       "def",
       "abc\\u202edef"},
      {"bytes that are not UTF-8", "\xFF\xFE ok \xC3", "\\xff\\xfe ok \\xc3"},
      {"an overlong encoding", "\xC0\xAF", "\\xc0\\xaf"},
      {"an encoded surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.name;
}

TEST(PrintableTextTest, LongTextIsCutAtACharacterBoundary) {
  EXPECT_EQ(PrintableText(std::string(50, '9'), 10), "9999999999...");
  EXPECT_EQ(PrintableText("abcdefghij", 10), "abcdefghij") << "exactly at the bound";
  // A three-byte character that would cross the bound is left out whole.
  EXPECT_EQ(PrintableText("12345678\xE2\x9C\x93", 10), "12345678...");
  // An escape counts with its shown length.
  EXPECT_EQ(PrintableText("1234567\x1b", 10), "1234567...");
}

TEST(PrintableTextTest, QuotedTextEscapesQuotesInside) {
  EXPECT_EQ(QuotedText(R"(say "hi" \o/)"), R"("say \"hi\" \\o/")");
  EXPECT_EQ(QuotedText("\x1b"), "\"\\x1b\"");
  EXPECT_EQ(QuotedText(std::string(100, 'a'), 5), "\"aaaaa...\"");
}

}  // namespace
}  // namespace Brixel::Engine
