// A screen that does not change, left for an hour of game time with its banner showing, keeps its draw
// commands and its heap as they were after its first minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeapBytes.h"
#include "app/Commands.h"
#include "app/ScriptRun.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/World.h"
#include "platform/sdk/ads/HouseAds.h"

namespace {

using Brixel::Engine::DrawCommand;
using Brixel::Engine::DrawList;
using Brixel::Engine::World;

// What the probe saw; the test keeps it, since the world and its systems are gone when the run returns.
struct Findings {
  size_t mostCommandsSettling = 0;
  size_t mostCommandsAfter = 0;
  bool sawBanner = false;
  std::vector<size_t> heap;  // every ten seconds once settled
};

// Draws after every other system and notes, each frame, how many commands the frame's list holds and keeps
// for reuse, and now and then the heap.
class MemoryProbe : public Brixel::Engine::System {
 public:
  static constexpr double kSettleSeconds = 120;  // the way to the screen, and its first animations

  MemoryProbe(World& world, Findings& findings) : _world(world), _findings(findings) {}
  int Order() const override { return Brixel::Engine::Sdk::Ads::AdsService::kOrder + 1; }
  void OnDraw(DrawList& list) override {
    const size_t commands = list.Commands().size() + list.SpareCount();
    const bool settled = _world.Time() >= kSettleSeconds;
    size_t& most = settled ? _findings.mostCommandsAfter : _findings.mostCommandsSettling;
    most = std::max(most, commands);
    for (const DrawCommand& cmd : list.Commands())
      if (cmd.kind == DrawCommand::Kind::Text &&
          cmd.text.find("Brixel: a new puzzle every day") != std::string::npos)
        _findings.sawBanner = true;
    if (settled && ++_frames % 600 == 1) _findings.heap.push_back(BrixelTest::HeapBytes());
  }

 private:
  World& _world;
  Findings& _findings;
  long _frames = 0;
};

struct Case {
  const char* name;
  std::string script;  // an hour of game time in all
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SteadyMemoryTest : public ::testing::TestWithParam<Case> {};

TEST_P(SteadyMemoryTest, AStillScreenKeepsItsDrawCommandsAndItsHeapForAnHour) {
  Findings seen;
  Brixel::App::ScriptOptions options;
  options.prepareWorld = [&seen](World& world) {
    world.AddSystem(std::make_unique<MemoryProbe>(world, seen));
  };
  const BrixelTest::ScriptOutcome run = BrixelTest::RunScriptText(options, GetParam().script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(seen.sawBanner) << "the banner shows, as in the window";
  EXPECT_LE(seen.mostCommandsAfter, seen.mostCommandsSettling)
      << "the commands a frame holds and keeps grew on a screen that does not change";
  ASSERT_GT(seen.heap.size(), 300u) << "the run lasted about an hour";
  // A draw command left over each frame comes to about 20 MB in an hour; the heap may move a little.
  const size_t first = seen.heap.front();
  const size_t last = seen.heap.back();
  EXPECT_LT(last, first + 256 * 1024) << "the heap grew from " << first << " to " << last << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Screens, SteadyMemoryTest,
                         ::testing::Values(Case{"HomeScreen", "wait 3600\n"},
                                           Case{"WaitingLevel",
                                                "press PlayButton\npress Level1Button\npress PlayButton\n"
                                                "wait 3400\n"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
