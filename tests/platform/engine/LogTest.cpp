// The log's default sink prints from its chosen level up; a capture sees every line whatever the level.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

using namespace Brixel::Engine;

namespace {

// The default sink for each case (the tests' own main mutes the log), and the default printed level after it.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { _previous = Log::SetSink(Log::StandardErrorSink()); }
  void TearDown() override {
    Log::SetPrintedLevel(LogLevel::Warning);
    Log::SetSink(std::move(_previous));
  }

 private:
  Log::Sink _previous;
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
