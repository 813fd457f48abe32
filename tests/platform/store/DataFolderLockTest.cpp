// One copy of the game per data folder: the lock refuses a second holder and goes with its process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "TempFolder.h"
#include "platform/store/DataFolderLock.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
 protected:
  BrixelTest::TempFolder _temp{"brixel-lock"};
  const fs::path _dir = _temp.path;
};

TEST_F(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const fs::path folder = _dir / "new" / "data";
  {
    DataFolderLock first(folder);
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made for the lock";
    try {
      DataFolderLock second(folder);
      FAIL() << "two holders";
    } catch (const DataFolderInUse& e) {
      EXPECT_EQ(e.Folder(), folder);
      const std::string what = e.what();
      EXPECT_NE(what.find(folder.string()), std::string::npos) << what;
      EXPECT_NE(what.find("is in use by another copy of the game"), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << "one line";
    }
    DataFolderLock elsewhere(_dir / "other");  // another folder is another lock
  }
  EXPECT_NO_THROW(DataFolderLock again(folder));
}

// A holder that dies without a word (SIGKILL) leaves no stale lock behind.
TEST_F(DataFolderLockTest, TheLockGoesWithAKilledHolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string file = (_dir / DataFolderLock::kLockFileName).string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only async-signal-safe calls after fork.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
    (void)!::write(ready[1], "L", 1);
    while (true) ::pause();
  }
  ::close(ready[1]);
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  EXPECT_THROW(DataFolderLock busy(_dir), DataFolderInUse);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_NO_THROW(DataFolderLock free(_dir));
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeIsAClearError) {
  const fs::path blocked = _dir / "file";
  {
    std::FILE* f = std::fopen(blocked.c_str(), "w");
    std::fclose(f);
  }
  try {
    DataFolderLock lock(blocked / "data");
    FAIL() << "locked";
  } catch (const DataFolderInUse&) {
    FAIL() << "not in use, just impossible";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((blocked / "data").string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace Brixel::Engine
