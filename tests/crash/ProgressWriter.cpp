// The kill test's writer: plays progress through the real file store until it is killed, and reports on
// standard output each step it has finished, so that the driver knows which step a kill interrupted.
//   brixel_progress_writer DATA_FOLDER SEED
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "ProgressRun.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"

namespace {

// Steps before the writer stops by itself, should its driver never come to kill it.
constexpr int kMaxSteps = 20000;

// One line per finished step, written in one call, so that it reaches the pipe whole or not at all.
bool Report(int step) {
  const std::string line = std::to_string(step) + "\n";
  return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: brixel_progress_writer DATA_FOLDER SEED\n";
    return 2;
  }
  try {
    const std::string folder = argv[1];
    const uint64_t seed = std::stoull(argv[2]);
    Brixel::Engine::DataFolderLock lock(folder);
    auto store = std::make_shared<Brixel::Engine::FileStore>(folder);
    if (!store->LastLoadProblem().empty()) {
      std::cerr << store->LastLoadProblem() << "\n";
      return 3;
    }
    Brixel::Engine::KeyValueStore::SetCurrent(store);
    {
      BrixelCrash::ProgressRun run(seed);
      // A closed pipe (the driver is gone) ends the writer.
      for (int step = 0; step <= kMaxSteps && Report(step); ++step) run.Step();
    }
    Brixel::Engine::KeyValueStore::SetCurrent(nullptr);
  } catch (const std::exception& e) {
    std::cerr << "brixel_progress_writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
