// The data folder's lock file and its flock.
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Brixel::Engine {
namespace {

std::string Problem(const std::filesystem::path& folder, const std::string& what, int error) {
  return "the data folder " + folder.string() + " cannot be locked: " + what + " (" +
         std::error_code(error, std::generic_category()).message() + ")";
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
  _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (_fd < 0) throw std::runtime_error(Problem(folder, "cannot open " + file.string(), errno));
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
