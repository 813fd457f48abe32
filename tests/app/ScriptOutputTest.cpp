// The files `brixel script` writes (its pictures and its events file): a path that cannot take one is
// refused before the run, without waiting on a FIFO, and a failed write is one line that leaves the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunBrixel.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using BrixelTest::Outcome;
using BrixelTest::RunBrixel;

// Two parent_path steps climb from the test directory to the root that holds assets:
// "/r/tests/app" gives "/r/assets/Levels/1.json". A trailing slash in BRIXEL_TEST_DIR would use up
// one of the steps.
const fs::path kLevel =
    fs::path(BRIXEL_TEST_DIR).parent_path().parent_path() / "assets" / "Levels" / "1.json";

// Binary mode keeps the bytes as they are on disk, which the PNG check needs. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class ScriptOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening a FIFO for writing blocks until a reader comes, and none ever does here.
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    // /dev/full can be opened, but writes to it fail with "no space left". The link's .png name
    // hides that until the link is followed.
    fs::create_symlink("/dev/full", dir / "full.png");
    std::ofstream(dir / "old.png") << "the old picture";
    std::ofstream(dir / "old.jsonl") << "the old events\n";
  }
  // A script of its own name that waits a little, then takes a picture into shot (none when empty).
  std::string Script(const std::string& name, const std::string& shot = "") {
    const fs::path script = dir / name;
    std::ofstream(script) << "wait 0.5\n" << (shot.empty() ? "" : "shot " + shot + "\n");
    return script.string();
  }
  BrixelTest::TempFolder temp{"brixel-script-output"};
  // Must stay below temp, as members are initialised in the order they are declared.
  const fs::path dir = temp.path;
};

TEST_F(ScriptOutput, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun) {
  struct Case {
    std::string arguments;
    int status;
    const char* mentions;
  };
  // A bad path in the script ends with 3, a bad events path with 2. The two events cases aim their
  // shot at a writable new.png, so its absence at the end shows that the script did not start.
  const Case cases[] = {
      {Script("fifo.txt", (dir / "fifo.png").string()), 3, "fifo.txt:2: "},
      {Script("full.txt", (dir / "full.png").string()), 3, "not a regular file"},
      {Script("proc.txt", "/proc/brixel-shot.png"), 3, "folder cannot be written"},
      {"--events " + (dir / "fifo.png").string() + " " + Script("events.txt", (dir / "new.png").string()), 2,
       "not a regular file"},
      {"--events /proc/brixel-events.jsonl " + Script("events.txt", (dir / "new.png").string()), 2,
       "folder cannot be written"},
  };
  for (const Case& c : cases) {
    // Should the program hang on the FIFO, timeout ends it with 124, which matches neither
    // expected status.
    Outcome run = RunBrixel("script --level " + kLevel.string() + " " + c.arguments, "timeout 60");
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.output;
    EXPECT_EQ(Lines(run.output), 1) << c.arguments << "\n" << run.output;
  }
  EXPECT_FALSE(fs::exists(dir / "new.png")) << "nothing ran";
}

// A file size limit stands for a full disk.
TEST_F(ScriptOutput, AFailedWriteIsOneLineAndLeavesTheOldFile) {
  // With XFSZ ignored, a write beyond the limit returns an error instead of killing the process,
  // and the program inherits that from the shell. A limit of 0 lets no byte into a regular file.
  const std::string fullDisk = "trap '' XFSZ; ulimit -f 0;";
  Outcome shot = RunBrixel(
      "script --level " + kLevel.string() + " " + Script("shot.txt", (dir / "old.png").string()), fullDisk);
  EXPECT_EQ(shot.status, 3) << shot.output;
  const std::string line = "shot.txt:2: \"" + (dir / "old.png").string() + "\": writing failed";
  EXPECT_NE(shot.output.find(line), std::string::npos) << shot.output;
  EXPECT_EQ(ReadAll(dir / "old.png"), "the old picture");

  // This script takes no picture, so the events file is the only output that can fail.
  Outcome events = RunBrixel("script --level " + kLevel.string() + " --events " +
                                 (dir / "old.jsonl").string() + " " + Script("wait.txt"),
                             fullDisk);
  EXPECT_EQ(events.status, 2) << events.output;
  EXPECT_NE(events.output.find("old.jsonl: writing failed"), std::string::npos) << events.output;
  EXPECT_EQ(ReadAll(dir / "old.jsonl"), "the old events\n");

  // Without the limit, both are replaced whole.
  Outcome whole =
      RunBrixel("script --level " + kLevel.string() + " --events " + (dir / "old.jsonl").string() + " " +
                Script("shot.txt", (dir / "old.png").string()));
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_EQ(ReadAll(dir / "old.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string log = ReadAll(dir / "old.jsonl");
  EXPECT_EQ(log.find("the old events"), std::string::npos);
  EXPECT_EQ(log.front(), '{');
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  // Four entries come from SetUp, two are shot.txt and wait.txt. Writing shot.txt twice adds
  // nothing, and the replaced files keep their names, so a seventh entry would be a leftover.
  EXPECT_EQ(files, 4 + 2) << "the scripts, and no temporary file";
}

}  // namespace
