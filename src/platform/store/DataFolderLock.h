// One game per data folder: an exclusive lock that a second copy of the game cannot take.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Brixel::Engine {

// Another process holds the folder's lock. The message is one sentence that names the folder.
class DataFolderInUse : public std::runtime_error {
 public:
  explicit DataFolderInUse(const std::filesystem::path& folder);
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
};

// Each copy of the game rewrites the whole store file from its own memory, so two copies on one folder would
// undo each other's progress. The program takes this lock before it opens the store and keeps it until the
// store is released. It is an flock on "brixel.lock" in the folder: the system drops it when the process ends
// in any way, a crash or a kill included, so a stale lock never locks a player out. A tool that only reads
// the store does not need it.
class DataFolderLock {
 public:
  static constexpr const char* kLockFileName = "brixel.lock";

  // Creates the folder when needed. Throws DataFolderInUse when another holder has the lock, and
  // std::runtime_error (naming the folder) when the lock file cannot be made or locked, or is a link or no
  // regular file. In a folder that cannot be written and holds no lock file, nothing is locked.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
  int _fd = -1;
};

}  // namespace Brixel::Engine
