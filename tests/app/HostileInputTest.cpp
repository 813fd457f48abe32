// Hostile numbers, sizes and bytes given to the program: each is one line naming the file and the place, with
// exit status 2 (3 for a script), and never a crash, a hang or undefined behaviour (the sanitizer build runs
// these too).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameSettings.h"

namespace {

using BrixelTest::TempFolder;

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the built program as a child process on extreme numbers, oversized files, odd paths and
// contested data folders, and checks its exit status and its output. Levels are made from this
// small replay level by changing a member or two, so the refusal can be tied to the change. The
// later tests prepare a data folder first, by the program itself or through the store classes in
// this process, then run the program on it and look at what it printed or left behind.
const fs::path kWinLevel = fs::path(BRIXEL_TEST_DIR) / "replays" / "win.json";

// The status stays -1 when the program could not be started, a value no test expects.
struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// The environment text goes in front of the program's path, so it can be a variable assignment or
// a whole wrapping command such as setpriv. Arguments reach the shell unquoted, which is what lets
// callers add a redirection like < /dev/null.
Outcome RunBrixel(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " " + std::string(BRIXEL_BINARY) + " " + arguments + " 2>&1";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  // pclose waits for the child and returns a raw wait status. A death by signal becomes -1 here,
  // or 128 plus the signal's number if the shell reports it; neither equals the 0, 2 or 3 the
  // tests expect, so a crash cannot pass for a refusal.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class HostileInputTest : public ::testing::Test {
 protected:
  // Binary mode and a stream closed at the end of its statement: the bytes are on disk unchanged
  // before the path is used.
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(_dir / name, std::ios::binary) << text;
    return _dir / name;
  }
  // The shipped test level with one member changed.
  fs::path Level(const std::string& name, const std::function<void(json&)>& change) const {
    // Read again for every call, so changes never add up from one case to the next.
    std::ifstream in(kWinLevel);
    json level = json::parse(in);
    change(level);
    return Write(name, level.dump());
  }
  // A level text with a number literal that no JSON library value holds.
  fs::path LevelWithLiteral(const std::string& name, const std::string& member,
                            const std::string& literal) const {
    std::ifstream in(kWinLevel);
    json level = json::parse(in);
    // A marker to be swapped in the finished text, since 1e309 or 400 digits could not be stored
    // in the json value and dumped as written. Its digits must not occur earlier in the level,
    // because only the first match is replaced.
    level[member] = 424242;
    std::string text = level.dump();
    text.replace(text.find("424242"), 6, literal);
    return Write(name, text);
  }
  // The rest holds further options and then the script: a path, or - for standard input. It may be
  // empty where the level is refused anyway.
  std::string Script(const fs::path& level, const std::string& rest) const {
    return "script --level " + level.string() + " " + rest;
  }
  TempFolder temp{"brixel-hostile"};
  // Initialised from temp, so it has to stay declared after it.
  const fs::path _dir = temp.path;
};

TEST_F(HostileInputTest, EachIsOneLineNamingTheFileAndThePlace) {
  // An empty script adds no problem of its own, so the one line expected must come from the level
  // or the configuration.
  const fs::path empty = Write("empty.txt", "");
  // Returns a change for Level() that sets both sides and fills in side * side tiles, so the
  // board's size and its tile list agree. A tile takes about 57 bytes: 100 x 100 comes to some
  // 570,000 bytes, passes the size cap and is refused for its width, while 300 x 300 comes to over
  // 5 million and is refused unparsed for its bytes.
  const auto square = [](int side) {
    return [side](json& j) {
      j["width"] = side;
      j["height"] = side;
      j["tiles"] = json::array();
      for (int i = 0; i < side * side; ++i)
        j["tiles"].push_back({{"$type", "Brixel.Game.Common.BlockTile"}, {"type", "Block1"}});
    };
  };
  // Writes the configuration and returns the option that names it, ready to stand before the
  // script's path.
  const auto config = [this](const std::string& name, const std::string& text) {
    return "--config " + Write(name, text).string();
  };
  const fs::path huge = Write("huge.json", "");
  // 22 << 20 is 23068672, the byte count the expected line quotes.
  fs::resize_file(huge, 22u << 20);  // sparse: a 22 MB file that costs no disk
  // A replacement assets folder holding nothing but a configuration, for the play case that is
  // pointed at it through BRIXEL_ASSETS.
  std::string assets = (_dir / "assets").string();
  fs::create_directories(assets);
  std::ofstream(fs::path(assets) / "game_configuration.json")
      << R"({"maxLives": 5, "defaultZoomLevel": 3.4e38})";

  // Each piece in mentions is looked for separately, so a line can be checked around a part that
  // is too long or too variable to spell out.
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    std::vector<std::string> mentions;
    std::string environment = "";
  };
  // The million-digit score stays below the cap of 1048576 bytes on purpose: the number itself has
  // to be refused, not the file's size. INT_MIN is written as -2147483647 - 1 because 2147483648
  // does not fit an int.
  const Case cases[] = {
      // Numbers beyond a double.
      {"1e309",
       Script(LevelWithLiteral("l1.json", "limit", "1e309"), empty.string()),
       2,
       {"l1.json: limit: the number 1e309 is out of range"}},
      {"a 400-digit integer",
       Script(LevelWithLiteral("l2.json", "id", std::string(400, '9')), empty.string()),
       2,
       {"l2.json: id: the number 999", "is out of range"}},
      {"a digit run just under the size cap",
       Script(LevelWithLiteral("l3.json", "score1", std::string(1'000'000, '7')), empty.string()),
       2,
       {"l3.json: score1: the number 777", "... is out of range"}},
      // Signed overflow: refused before any sum is made of it.
      {"a moves limit of INT_MIN",
       Script(Level("l4.json", [](json& j) { j["limit"] = -2147483647 - 1; }), ""),
       2,
       {"l4.json: limit: must be at least 1, got -2147483648"}},
      {"a limit below 1",
       Script(Level("l5.json", [](json& j) { j["limit"] = 0; }), ""),
       2,
       {"l5.json: limit: must be at least 1, got 0"}},
      {"a penalty of INT_MAX",
       Script(Level("l6.json", [](json& j) { j["penalty"] = 2147483647; }), ""),
       2,
       {"l6.json: penalty: must be at most 1000000"}},
      {"a level id of INT_MAX",
       Script(Level("l7.json", [](json& j) { j["id"] = 2147483647; }), ""),
       2,
       {"l7.json: id: must be at most 1000000"}},
      {"a tile score of 2^30",
       Script(kWinLevel,
              config("c1.json", R"({"tileScoreOverrides": [{"$type": "Brixel.Game.Common.BlockScore",
                                              "type": "Block1", "Score": 1073741824}]})") +
                  " " + empty.string()),
       2,
       {"c1.json: tileScoreOverrides[0].Score: must be between 0 and 100000"}},
      // Sizes.
      {"a one-colour board of 100 x 100",
       Script(Level("l8.json", square(100)), empty.string()),
       2,
       {"l8.json: width: must be at most 50, got 100"}},
      {"a board of 300 x 300",
       Script(Level("l9.json", square(300)), empty.string()),
       2,
       {"l9.json", "bytes; a data file may be at most 1048576 bytes"}},
      {"a 22 MB level",
       Script(huge, empty.string()),
       2,
       {"huge.json: (root): is 23068672 bytes; a data file may be at most 1048576 bytes"}},
      // Script waits.
      {"wait 1e9",
       Script(kWinLevel, Write("s1.txt", "wait 1e9\n").string()),
       3,
       {"s1.txt:1: the script's taps and waits come to more than 3600 seconds"}},
      {"wait 1e5",
       Script(kWinLevel, Write("s2.txt", "tap 0 0\nwait 1e5\n").string()),
       3,
       {"s2.txt:2: the script's taps and waits"}},
      // Bytes.
      {"an escape sequence in a script",
       Script(kWinLevel, Write("s3.txt", "dump\ntap \x1b[2J\x1b]0;x\x07\n").string()),
       3,
       {"s3.txt:2:", "\\x1b[2J\\x1b]0;x\\x07"}},
      {"a folder as the level", Script(_dir, empty.string()), 2, {_dir.string() + ": (root): is a folder"}},
      {"/dev/zero as the level",
       Script("/dev/zero", empty.string()),
       2,
       {"/dev/zero: (root): is a character device, not a regular file"}},
      {"a folder as the script", Script(kWinLevel, _dir.string()), 3, {_dir.string() + ": is a folder"}},
      {"--seed -1",
       "script --seed -1 --level " + kWinLevel.string(),
       2,
       {"--seed", "expected a whole number"}},
      {"play --seed -1", "play --seed -1", 2, {"--seed", "expected a whole number"}},
      {"a seed of 2^64", "play --seed 18446744073709551616", 2, {"--seed", "got 18446744073709551616"}},
      {"a configuration zoom of 3.4e38",
       Script(kWinLevel, config("c2.json", R"({"defaultZoomLevel": 3.4e38})")),
       2,
       {"c2.json: defaultZoomLevel: must be between 0 and 10, got 3.4e+38"}},
      {"play with a configuration zoom of 3.4e38",
       "play --data-dir " + (_dir / "data").string(),
       2,
       {"game_configuration: defaultZoomLevel: must be between 0 and 10"},
       "BRIXEL_ASSETS=" + assets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With standard input at its end, a run that reads it gets nothing instead of waiting for a
    // terminal.
    const Outcome run = RunBrixel(c.arguments + " < /dev/null", c.environment);
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const auto& piece : c.mentions) EXPECT_NE(run.output.find(piece), std::string::npos) << run.output;
    const auto lines = std::count(run.output.begin(), run.output.end(), '\n');
    // Only the cases with --seed may print a second line.
    EXPECT_TRUE(lines == 1 || (c.arguments.find("--seed") != std::string::npos && lines == 2))
        << "one line (a wrong option adds where to find help): " << run.output;
    // This is what makes the 400-digit and million-digit numbers prove their shortening: their
    // mentions match only the first digits.
    EXPECT_LT(run.output.size(), 600u) << "nothing of the input is echoed whole";
    // The escape case expects the text \x1b in the message; the raw byte would act on the player's
    // terminal.
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  }
}

// A saved lives count of INT_MIN reads as 0 lives: the game starts from it, regeneration begins, nothing
// wraps.
TEST_F(HostileInputTest, ASavedLivesCountOfIntMinStartsRegeneration) {
  using Brixel::Core::GameSettings;
  using Brixel::Engine::FileStore;
  using Brixel::Engine::KeyValueStore;
  const fs::path data = _dir / "data";
  // The value is saved from this process, through the same store class, into the folder the
  // program is then given.
  KeyValueStore::SetCurrent(std::make_shared<FileStore>(data));
  GameSettings::Instance().SetNumLives(-2147483647 - 1);
  // The store is let go before the program opens the same folder.
  KeyValueStore::SetCurrent(nullptr);

  // The - takes the script from standard input, which is empty, so the lives can change only
  // through the start and end of the game itself.
  const Outcome run = RunBrixel(Script(kWinLevel, "--data-dir " + data.string() + " - < /dev/null"));
  EXPECT_EQ(run.status, 0) << run.output;

  // A new store on the folder, so that the checks see what the program saved and not values kept
  // from before the run.
  KeyValueStore::SetCurrent(std::make_shared<FileStore>(data));
  EXPECT_EQ(GameSettings::Instance().NumLives(), 0);
  EXPECT_FALSE(GameSettings::Instance().NextLifeTime().empty()) << "the countdown to the next life started";
  // The current store is shared by the whole process; leaving it set would tie later tests to this
  // test's folder.
  KeyValueStore::SetCurrent(nullptr);
}

// Two copies on one data folder would undo each other's progress: the second says so in one line, exit 2.
TEST_F(HostileInputTest, ASecondCopyOnTheSameDataFolderIsRefused) {
  const fs::path data = _dir / "data";
  // Stays in scope through both runs, so each child finds the folder already taken by the test
  // process.
  Brixel::Engine::DataFolderLock held(data);
  for (const std::string& command :
       {Script(kWinLevel, "--data-dir " + data.string() + " -"), "play --data-dir " + data.string()}) {
    SCOPED_TRACE(command);
    const Outcome run = RunBrixel(command + " < /dev/null");
    EXPECT_EQ(run.status, 2) << run.output;
    // Compared whole, so neither command may print anything besides the refusal.
    EXPECT_EQ(run.output, "brixel: the data folder " + data.string() +
                              " is in use by another copy of the game; close it, or choose another folder\n");
  }
}

// A data folder that cannot be written: the game starts from the saved progress, plays from memory, tells the
// player once that progress will not be kept, and leaves the folder as it was. Root writes anywhere, so as
// root the game runs as nobody.
TEST_F(HostileInputTest, AReadOnlyDataFolderPlaysFromMemoryAndSaysSoOnce) {
  // The wrapper is needed because root ignores the permission bits set below, and the folder would
  // then not be read-only at all.
  const std::string asSomeoneElse =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  // The other user must be able to enter the temporary folder and read in it; writing stays with
  // the owner.
  fs::permissions(_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // There is one dump, yet two states are expected: the second is printed at the end of the
  // script, after the coins were set to 99 and the failed write had half a second to show.
  const fs::path script = Write("still.txt", "wait 0.5\ndump\nset coins 99\nwait 0.5\n");
  fs::permissions(script, fs::perms::others_read, fs::perm_options::add);
  for (const bool lockFileThere : {true, false}) {
    SCOPED_TRACE(lockFileThere ? "with the lock file of an earlier run" : "without a lock file");
    // Each pass has its own folder, so the second does not start from what the first left.
    const fs::path data = _dir / (lockFileThere ? "locked-before" : "never-locked");
    // A whole saved progress, so that the start itself writes nothing.
    const Outcome saving = RunBrixel("script --data-dir " + data.string() + " " +
                                     Write("save.txt", "set coins 1234\n").string());
    ASSERT_EQ(saving.status, 0) << saving.output;
    // The saving run leaves a lock file behind, so the pass without one has to remove it.
    if (!lockFileThere) fs::remove(data / Brixel::Engine::DataFolderLock::kLockFileName);
    fs::permissions(data / "prefs.json", fs::perms::others_read, fs::perm_options::add);
    // The bytes are kept for comparison after the run: reading the same coins back would not show
    // that the file was left alone.
    std::ifstream before(data / "prefs.json");
    const std::string saved((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // No write bit for anyone, the owner included: inside the folder no file can be created,
    // renamed or removed.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const Outcome run =
        RunBrixel("script --data-dir " + data.string() + " " + script.string(), asSomeoneElse);
    // Done before the next assertion, which leaves the test on failure: the folder must be
    // writable again for its contents to be deleted.
    fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<json> states;
    std::istringstream lines(run.output);
    // Only lines that open with a brace are states; other output is skipped here and appears in
    // the failure message below.
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') states.push_back(json::parse(line));
    // Has to stop the test on failure, since the checks below index both states.
    ASSERT_EQ(states.size(), 2u) << run.output;
    EXPECT_EQ(states[0]["coins"], 1234) << "the saved progress is read";
    EXPECT_EQ(states[0]["popups"], json::array({"AlertPopup"})) << "the player is told at once";
    EXPECT_EQ(states[1]["coins"], 99) << "play goes on from memory";
    EXPECT_EQ(states[1]["popups"], json::array({"AlertPopup"})) << "once, not at every failed write";
    std::ifstream after(data / "prefs.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), saved);
    // The run neither creates the lock file where it was missing nor removes it where it was
    // there.
    EXPECT_EQ(fs::exists(data / Brixel::Engine::DataFolderLock::kLockFileName), lockFileThere);
  }
}

}  // namespace
