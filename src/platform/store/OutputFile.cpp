// Outputs written whole through a temporary file and a rename, and the checks made before they are filled.
#include "platform/store/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace Brixel::Engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// A link stands for its target: the new file must replace the target, not the link.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A new file in the folder of path, open for writing; -1 with errno set when none can be made.
int MakeTemporary(const fs::path& path, std::string& name) {
  name = (FolderOf(path) / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  name = buffer.data();
  return fd;
}

}  // namespace

std::string OutputProblem(const fs::path& given) {
  if (given.empty()) return "no file name";
  const fs::path path = Resolved(given);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (!S_ISREG(info.st_mode)) return "is not a regular file (a FIFO or a device)";
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return "cannot be looked at (" + ErrnoText(errno) + ")";
  }
  std::error_code ec;
  if (!fs::is_directory(FolderOf(path), ec)) return "its folder does not exist";
  // Permission bits do not tell (a privileged user, a read-only mount): making a file does.
  std::string probe;
  const int fd = MakeTemporary(path, probe);
  if (fd < 0) return "its folder cannot be written (" + ErrnoText(errno) + ")";
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

ReplacementFile::ReplacementFile(const fs::path& path) : _path(Resolved(path)) {
  _fd = MakeTemporary(_path, _temporary);
  if (_fd < 0) {
    _problem = "cannot make a file in its folder (" + ErrnoText(errno) + ")";
    return;
  }
  // mkstemp makes the file private: the new file keeps the old one's mode, or gets what a new file would.
  struct stat old {};
  if (::stat(_path.c_str(), &old) == 0) {
    ::fchmod(_fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(_fd, 0666 & ~mask);
  }
}

ReplacementFile::~ReplacementFile() {
  if (_fd >= 0) ::close(_fd);
  if (!_temporary.empty()) ::unlink(_temporary.c_str());
}

void ReplacementFile::Fail(const char* what) {
  _problem = std::string(what) + " (" + ErrnoText(errno) + ")";
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  ::unlink(_temporary.c_str());
  _temporary.clear();
}

bool ReplacementFile::Write(std::string_view data) {
  if (!_problem.empty()) return false;
  while (!data.empty()) {
    const ssize_t n = ::write(_fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      Fail("writing failed");
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string ReplacementFile::Commit() {
  if (!_problem.empty()) return _problem;
  if (::fsync(_fd) != 0) {
    Fail("writing failed");
    return _problem;
  }
  const int fd = _fd;
  _fd = -1;
  if (::close(fd) != 0) {
    Fail("writing failed");
    return _problem;
  }
  if (::rename(_temporary.c_str(), _path.c_str()) != 0) {
    Fail("cannot replace the file");
    return _problem;
  }
  _temporary.clear();
  return {};
}

std::string ReplaceFile(const fs::path& path, std::string_view content) {
  ReplacementFile file(path);
  file.Write(content);
  return file.Commit();
}

}  // namespace Brixel::Engine
