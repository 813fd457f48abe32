// Crash safety of saved progress: a writer playing progress through the real store is killed with SIGKILL at
// a random (seeded) moment, over and over; each time the store file must parse and hold, key by key, the
// value from before or after the step the kill interrupted, and the game must start from it.
//   BRIXEL_KILL_ROUNDS (default 100) sets the number of kills, BRIXEL_KILL_SEED the seed; scripts/killtest.sh
//   runs a thousand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProgressRun.h"
#include "TempFolder.h"
#include "base/Random.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameSettings.h"

extern char** environ;

namespace BrixelCrash {
namespace {

namespace fs = std::filesystem;
using Brixel::Core::GameSettings;
using Brixel::Engine::FileStore;
using Brixel::Engine::KeyValueStore;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::stoull(text) : fallback;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The store file as a JSON object of strings; fails the test when it is anything else.
Entries ParseStoreFile(const fs::path& path, bool& ok) {
  ok = false;
  Entries entries;
  if (!fs::exists(path)) {
    ok = true;
    return entries;
  }
  const auto parsed = nlohmann::json::parse(ReadFile(path), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return entries;
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_string()) return entries;
    entries.emplace(key, value.get<std::string>());
  }
  ok = true;
  return entries;
}

std::string ValueOf(const Entries& entries, const std::string& key) {
  const auto it = entries.find(key);
  return it == entries.end() ? std::string("<none>") : it->second;
}

// The writer, running, with its report pipe.
class Writer {
 public:
  Writer(const fs::path& folder, uint64_t seed, const fs::path& errors) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string seedText = std::to_string(seed);
    std::vector<char*> argv{const_cast<char*>(BRIXEL_PROGRESS_WRITER), const_cast<char*>(folder.c_str()),
                            const_cast<char*>(seedText.c_str()), nullptr};
    if (posix_spawn(&_pid, BRIXEL_PROGRESS_WRITER, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    _fd = pipeFds[0];
  }
  ~Writer() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
    if (_fd >= 0) ::close(_fd);
  }
  bool Started() const { return _pid > 0 && _fd >= 0; }

  // Reads reports for up to `wait`; false when the writer closed its end.
  bool ReadFor(std::chrono::microseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{_fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
      if (ready <= 0) return true;
      char buffer[4096];
      const ssize_t n = ::read(_fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      _reports.append(buffer, static_cast<std::size_t>(n));
      if (std::chrono::steady_clock::now() >= end) return true;
    }
  }
  bool StartedUp(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (_reports.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end)
      if (!ReadFor(std::chrono::milliseconds(50))) break;
    return _reports.find('\n') != std::string::npos;
  }
  // SIGKILL, then every report written before it. True when the kill is what ended the writer.
  bool Kill() {
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    while (ReadFor(std::chrono::seconds(5))) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // The last step reported whole; -1 when none was.
  int LastFinishedStep() const {
    const auto end = _reports.rfind('\n');
    if (end == std::string::npos) return -1;
    const auto start = _reports.rfind('\n', end - 1);
    return std::stoi(_reports.substr(start == std::string::npos ? 0 : start + 1, end));
  }

 private:
  pid_t _pid = -1;
  int _fd = -1;
  std::string _reports;
};

TEST(KillTest, AKilledWriterLeavesEachKeyOldOrNewAndTheGameStartsFromIt) {
  const uint64_t rounds = EnvNumber("BRIXEL_KILL_ROUNDS", 100);
  const uint64_t seed = EnvNumber("BRIXEL_KILL_SEED", 20261223);
  const BrixelTest::TempFolder temp{"brixel-kill"};
  const fs::path& dir = temp.path;
  const fs::path data = dir / "data";
  const fs::path file = data / FileStore::kDefaultFileName;
  const std::string dueKey = DueMomentKey();
  Brixel::Engine::Random random(seed);
  Entries before;  // the file as the round found it

  for (uint64_t round = 0; round < rounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
    const uint64_t writerSeed = seed * 1000 + round;
    Writer writer(data, writerSeed, dir / "writer-errors.txt");
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.StartedUp(std::chrono::seconds(60))) << ReadFile(dir / "writer-errors.txt");
    writer.ReadFor(std::chrono::microseconds(random.Range(0, 25'000)));
    ASSERT_TRUE(writer.Kill()) << "the writer ended by itself: " << ReadFile(dir / "writer-errors.txt");
    const int finished = writer.LastFinishedStep();
    ASSERT_GE(finished, 0) << "start-up is reported before the kill";

    bool parses = false;
    const Entries onDisk = ParseStoreFile(file, parses);
    ASSERT_TRUE(parses) << file << " is no JSON object of strings:\n" << ReadFile(file);

    // The same run in memory, from the same contents: the state after the last finished step (old) and
    // after the one the kill interrupted (new).
    Entries oldState, newState;
    std::set<std::string> dueValues;
    {
      auto replay = std::make_shared<RecordingStore>(before, dueKey);
      KeyValueStore::SetCurrent(replay);
      {
        ProgressRun run(writerSeed);
        for (int step = 1; step <= finished; ++step) run.Step();
        oldState = replay->Contents();
        run.Step();
        newState = replay->Contents();
      }
      dueValues = replay->WatchedValues();
      KeyValueStore::SetCurrent(nullptr);
    }

    std::set<std::string> keys;
    for (const Entries* state : std::initializer_list<const Entries*>{&onDisk, &oldState, &newState})
      for (const auto& [key, value] : *state) keys.insert(key);
    for (const std::string& key : keys) {
      const std::string found = ValueOf(onDisk, key);
      if (key == dueKey) {
        // The countdown's due moment may be written late: any value it held in the run will do.
        const auto it = onDisk.find(key);
        EXPECT_TRUE(dueValues.contains(it == onDisk.end() ? std::string() : it->second))
            << NameOfStoredKey(key) << " holds " << found << ", a value the run never gave it";
      } else {
        EXPECT_TRUE(found == ValueOf(oldState, key) || found == ValueOf(newState, key))
            << NameOfStoredKey(key) << " after step " << finished << " holds " << found << ", neither "
            << ValueOf(oldState, key) << " nor " << ValueOf(newState, key);
      }
    }

    // The game starts from the file as it is: the lock is free again, nothing is set aside, and start-up
    // keeps what was saved (it may only start a countdown, or credit a life that fell due).
    {
      Brixel::Engine::DataFolderLock lock(data);
      auto store = std::make_shared<FileStore>(data);
      EXPECT_EQ(store->LastLoadProblem(), "");
      KeyValueStore::SetCurrent(store);
      auto& settings = GameSettings::Instance();
      const int coins = settings.NumCoins(), nextLevel = settings.NextLevel(), lives = settings.NumLives();
      {
        ProgressRun start(writerSeed);
        EXPECT_EQ(settings.NumCoins(), coins);
        EXPECT_EQ(settings.NextLevel(), nextLevel);
        EXPECT_GE(settings.NumLives(), lives);
        EXPECT_LE(settings.NumLives(), std::max(lives, 5));
      }
      KeyValueStore::SetCurrent(nullptr);
    }
    before = ParseStoreFile(file, parses);
  }
}

}  // namespace
}  // namespace BrixelCrash
