// The main() of every test binary: SDL on its dummy drivers and a data folder of the tests' own,
// whether the tests run under CTest or by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Never the player's own saved progress or events.
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("brixel-tests-" + std::to_string(getpid()));
  setenv("BRIXEL_DATA_DIR", data.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return status;
}
