// The log's default sink prints from its chosen level up; a capture sees every line whatever the level.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

using namespace Brixel::Engine;

namespace {

// Restores the default printed level after each case.
class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { Log::SetPrintedLevel(LogLevel::Warning); }
};

TEST_F(LogTest, TheDefaultSinkPrintsFromThePrintedLevelUp) {
  struct Case {
    LogLevel printed;
    LogLevel line;
    const char* expected;  // what stderr shows
  };
  const Case cases[] = {
      {LogLevel::Warning, LogLevel::Info, ""},
      {LogLevel::Warning, LogLevel::Warning, "warning: a line\n"},
      {LogLevel::Warning, LogLevel::Error, "error: a line\n"},
      {LogLevel::Info, LogLevel::Info, "a line\n"},
      {LogLevel::Error, LogLevel::Warning, ""},
  };
  for (const Case& c : cases) {
    Log::SetPrintedLevel(c.printed);
    testing::internal::CaptureStderr();
    Log::Write(c.line, "a line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected)
        << "printed from " << static_cast<int>(c.printed) << ", line " << static_cast<int>(c.line);
  }
}

TEST_F(LogTest, ACaptureSeesLinesBelowThePrintedLevel) {
  LogCapture capture;
  Log::Info("an info line");
  EXPECT_TRUE(capture.Contains("an info line", LogLevel::Info));
}

}  // namespace
