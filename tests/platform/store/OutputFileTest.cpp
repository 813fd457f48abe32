// Outputs written whole: the old file survives a failed write, and paths that cannot take a file are refused
// before anything is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "platform/store/OutputFile.h"

namespace {

namespace fs = std::filesystem;
using Brixel::Engine::OutputProblem;
using Brixel::Engine::ReplaceFile;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int FilesIn(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

// A limit on the size of the files this process writes: the disk is "full" beyond it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_old);
    _oldSignal = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
    rlimit limit = _old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_old);
    signal(SIGXFSZ, _oldSignal);
  }

 private:
  rlimit _old{};
  sighandler_t _oldSignal;
};

class OutputFile : public ::testing::Test {
 protected:
  BrixelTest::TempFolder temp{"brixel-output"};
  const fs::path dir = temp.path;
};

TEST_F(OutputFile, ReplacesTheOldFileWholeKeepingItsModeAndLeavesNothingElse) {
  const fs::path file = dir / "report.json";
  std::ofstream(file) << "old contents, longer than the new";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReplaceFile(file, "new"), "");
  EXPECT_EQ(ReadAll(file), "new");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FilesIn(dir), 1);

  // Through a link, the target is replaced and the link stays.
  const fs::path link = dir / "link.json";
  fs::create_symlink(file, link);
  EXPECT_EQ(ReplaceFile(link, "through the link"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(file), "through the link");
}

TEST_F(OutputFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path file = dir / "report.json";
  std::ofstream(file) << "the old report";
  std::string problem;
  {
    FileSizeLimit full(4096);
    problem = ReplaceFile(file, std::string(100000, 'x'));
  }
  EXPECT_NE(problem.find("writing failed"), std::string::npos) << problem;
  EXPECT_EQ(ReadAll(file), "the old report");
  EXPECT_EQ(FilesIn(dir), 1);
}

TEST_F(OutputFile, PathsThatCannotTakeAFileAreRefusedAndNothingIsLeftBehind) {
  std::ofstream(dir / "old.json") << "{}";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  struct Case {
    fs::path path;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {
      {dir / "new.json", ""},
      {dir / "old.json", ""},
      {dir / "folder", "is a folder"},
      {dir / "fifo", "not a regular file"},
      {dir / "link-to-fifo", "not a regular file"},
      {"/dev/full", "not a regular file"},
      {dir / "missing" / "new.json", "folder does not exist"},
      {dir / "old.json" / "new.json", "folder does not exist"},
      // A folder nobody may make files in, whoever runs the test.
      {"/proc/brixel-output.json", "folder cannot be written"},
  };
  for (const Case& c : cases) {
    const std::string problem = OutputProblem(c.path);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.path;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
  }
  EXPECT_FALSE(fs::exists(dir / "new.json"));
  EXPECT_EQ(FilesIn(dir), 4);
}

}  // namespace
