// The data folder's lock file and its flock.
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Brixel::Engine {
namespace {

// `error` is an errno value, or 0 when `what` says it all.
std::string Problem(const std::filesystem::path& folder, const std::string& what, int error) {
  std::string text = "the data folder " + folder.string() + " cannot be locked: " + what;
  if (error != 0) text += " (" + std::error_code(error, std::generic_category()).message() + ")";
  return text;
}

}  // namespace

DataFolderInUse::DataFolderInUse(const std::filesystem::path& folder)
    : std::runtime_error("the data folder " + folder.string() +
                         " is in use by another copy of the game; close it, or choose another folder"),
      _folder(folder) {}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : _folder(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error(Problem(folder, "cannot create it", ec.value()));
  const std::filesystem::path file = folder / kLockFileName;
  // A link in its place is never followed: it could make the game create or lock a file elsewhere.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  _fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // In a folder that cannot be written the lock is taken on the file that is there (an flock needs no
  // writing); with none there, no copy of the game can write progress into the folder, so nothing needs it.
  if (_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    _fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (_fd < 0 && errno == ENOENT) return;
  }
  if (_fd < 0) {
    const int error = errno;
    if (error == ELOOP) throw std::runtime_error(Problem(folder, file.string() + " is a symbolic link", 0));
    throw std::runtime_error(Problem(folder, "cannot open " + file.string(), error));
  }
  struct stat info {};
  if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(_fd);
    _fd = -1;
    throw std::runtime_error(Problem(folder, file.string() + " is not a regular file", 0));
  }
  int result;
  do {
    result = ::flock(_fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK) throw DataFolderInUse(folder);
    throw std::runtime_error(Problem(folder, "flock failed", error));
  }
}

DataFolderLock::~DataFolderLock() {
  // The lock file stays: removing it would let a third copy lock a new file while the second holds the old.
  if (_fd >= 0) ::close(_fd);
}

}  // namespace Brixel::Engine
