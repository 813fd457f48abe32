// One copy of the game per data folder: the lock refuses a second holder and goes with its process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "TempFolder.h"
#include "platform/store/DataFolderLock.h"

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;

// Checks that a DataFolderLock admits one holder per folder, lets go when its holder's scope or
// process ends, and turns unusable paths into errors. The tests keep two kinds of refusal apart:
// DataFolderInUse for a folder somebody holds, and another std::runtime_error for a path that
// cannot be locked at all. Where both are caught, DataFolderInUse comes first, so it can never
// pass as the general error. The fixture's temporary folder is declared before the path taken from
// it, because members are initialised in that order.
class DataFolderLockTest : public ::testing::Test {
 protected:
  BrixelTest::TempFolder _temp{"brixel-lock"};
  const fs::path _dir = _temp.path;
};

TEST_F(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const fs::path folder = _dir / "new" / "data";
  {
    // Neither "new" nor "data" exists yet, so the constructor has to make both levels.
    DataFolderLock first(folder);
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made for the lock";
    try {
      // Both holders live in one process here, so the refusal must go by holder and not by
      // process.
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
  // The block has ended and destroyed the first lock, so taking the folder again shows that the
  // destructor released it.
  EXPECT_NO_THROW(DataFolderLock again(folder));
}

// A holder that dies without a word (SIGKILL) leaves no stale lock behind.
TEST_F(DataFolderLockTest, TheLockGoesWithAKilledHolder) {
  // The child sends one byte through this pipe once it holds the lock; without it the parent could
  // try the folder too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Built before the fork, so the child has no memory to allocate.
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
  // The parent has closed its own write end, so a child that exits without the lock gives end of
  // file, 0 instead of 1, and not an endless wait.
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  EXPECT_THROW(DataFolderLock busy(_dir), DataFolderInUse);
  ::kill(child, SIGKILL);
  int status = 0;
  // The kernel drops the lock when the dying process's descriptors are closed, so the child must
  // be gone before the folder is tried again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_NO_THROW(DataFolderLock free(_dir));
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeIsAClearError) {
  // A regular file stands where a parent folder is needed, so nothing can be created below it,
  // whatever rights the test runs with.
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

// Something other than a file of its own in the lock's place is refused, and a link is never followed.
TEST_F(DataFolderLockTest, ALinkOrAFifoInTheLocksPlaceIsRefusedAndNotFollowed) {
  struct Case {
    const char* name;
    // Puts the case's obstacle at the lock's path; the target is a path outside the locked folder
    // for a link to point at.
    std::function<void(const fs::path& lock, const fs::path& target)> make;
    const char* says;
  };
  const Case cases[] = {
      {"a link to nothing",
       [](const fs::path& lock, const fs::path& target) { fs::create_symlink(target, lock); },
       "is a symbolic link"},
      {"a link to a file",
       [](const fs::path& lock, const fs::path& target) {
         std::FILE* f = std::fopen(target.c_str(), "w");
         std::fclose(f);
         fs::create_symlink(target, lock);
       },
       "is a symbolic link"},
      {"a fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = _dir / c.name;
    fs::create_directories(folder);
    const fs::path lock = folder / DataFolderLock::kLockFileName;
    const fs::path target = _dir / (std::string(c.name) + ".target");
    c.make(lock, target);
    // Taken after make, since just the link to a file creates its target. For the link to nothing
    // this is false, and opening through the link with creation would turn it true.
    const bool targetWasThere = fs::exists(target);
    try {
      DataFolderLock taken(folder);
      FAIL() << "locked";
    } catch (const DataFolderInUse&) {
      FAIL() << "not in use";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(lock.string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    EXPECT_EQ(fs::exists(target), targetWasThere) << "the link was followed";
    if (targetWasThere) {
      // Nobody holds the target: the refused lock did not take it through the link.
      const int fd = ::open(target.c_str(), O_RDONLY);
      EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
      ::close(fd);
    }
  }
}

}  // namespace
}  // namespace Brixel::Engine
