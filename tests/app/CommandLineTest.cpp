// The brixel program's command line: help, version, and errors with exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "RunBrixel.h"
#include "app/Commands.h"

namespace {

using BrixelTest::Outcome;
using BrixelTest::RunBrixel;

// These tests start the program through RunBrixel and tell its failures apart by exit status: 2
// for arguments it refuses, 1 when the arguments are fine but no display is found. Display
// variables are removed from the environment where that difference matters, so the result does not
// depend on the machine. ParseScreenSize is the exception, called directly in this process.
TEST(CommandLineTest, HelpAndVersion) {
  Outcome help = RunBrixel("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("play"), std::string::npos);
  Outcome version = RunBrixel("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("brixel "), std::string::npos);
}

TEST(CommandLineTest, BadArgumentsExitWithTwo) {
  struct Case {
    const char* arguments;
    const char* mentions;
  };
  // The expected text is the offending option or word itself, so the message must say which
  // argument was wrong.
  const Case cases[] = {
      {"--no-such-option", "--no-such-option"},
      {"play --size 12", "--size"},
      {"play --seed many", "--seed"},
      {"fly", "fly"},
  };
  for (const auto& c : cases) {
    Outcome run = RunBrixel(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
  }
}

// Levels are numbered from 1: a lower one is one line saying so, before any window or data folder is touched.
TEST(CommandLineTest, LevelsStartAtOne) {
  for (const char* arguments : {"play --level 0", "--level -3", "play --dev --level 0"}) {
    // With no display to find, a level check made too late would end with status 1 instead of 2.
    Outcome run = RunBrixel(arguments, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    EXPECT_NE(run.output.find("levels start at 1"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
  }
  // The counterpart with a valid level: status 1 shows that the arguments were accepted.
  Outcome dev = RunBrixel("play --dev --level 1 --data-dir /tmp/brixel-cli-test-nodisplay",
                          "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(dev.status, 1) << "--dev is an option of play: the run goes on to look for a display\n"
                           << dev.output;
}

TEST(CommandLineTest, NoDisplaySaysSoInsteadOfHanging) {
  // A data folder of its own keeps the run away from the player's saved progress.
  Outcome run = RunBrixel("play --data-dir /tmp/brixel-cli-test-nodisplay",
                          "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("No display was found"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("brixel script"), std::string::npos) << "says how to run headless";
}

TEST(ScreenSizeTest, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // Either case of x will do; a tiny size, a missing height, a third number and plain words are
  // refused.
  const Case cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"10x10", false, 0, 0},
                        {"540x", false, 0, 0},       {"540x960x2", false, 0, 0},      {"abc", false, 0, 0}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(Brixel::App::ParseScreenSize(c.text, w, h), c.ok) << c.text;
    // After a refusal the values of w and h are left unchecked.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
