// The main() of every test binary: SDL on its dummy drivers, a data folder of the tests' own and a quiet
// log, whether the tests run under CTest or by hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempFolder.h"

#ifdef BRIXEL_TEST_ENGINE_LOG
#include "platform/engine/Log.h"
#endif

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Never the player's own saved progress or events.
  const BrixelTest::TempFolder data{"brixel-tests"};
  setenv("BRIXEL_DATA_DIR", data.path.c_str(), 1);
#ifdef BRIXEL_TEST_ENGINE_LOG
  // The log goes nowhere unless BRIXEL_TEST_LOG is set; a test that reads lines captures them itself.
  if (!std::getenv("BRIXEL_TEST_LOG")) Brixel::Engine::Log::SetSink(nullptr);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
