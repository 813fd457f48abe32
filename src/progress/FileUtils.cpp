// Loading the packaged data files: resource lookup, strict parsing and mapping, one error type.
#include "progress/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/PrintableText.h"
#include "board/GameConfiguration.h"
#include "board/JsonModels.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"

namespace Brixel::Core {

using Engine::Resources;

namespace {

// Worded to follow a name: DataFileError puts the resource and path in front, so the text starts
// with "is".
std::string TooLarge(std::size_t size, std::size_t maxBytes) {
  return "is " + std::to_string(size) + " bytes; a data file may be at most " + std::to_string(maxBytes) +
         " bytes";
}

// The mode comes from stat, which follows symbolic links, so a link is described by what it points
// to.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

// An empty path means the document as a whole: resource "a", path "" and message "no such file"
// give "a: (root): no such file". The base class is built before the members, so the text is
// joined while the parameters still hold their values, and only then are they moved.
DataFileError::DataFileError(std::string resource, std::string path, std::string message)
    : std::runtime_error(resource + ": " + (path.empty() ? std::string("(root)") : path) + ": " + message),
      _resource(std::move(resource)),
      _path(std::move(path)),
      _message(std::move(message)) {}

template <typename T>
T FileUtils::LoadJsonFile(std::string_view path) {
  std::string resource(path);
  // Checked here as well as in Resources, so that a test override cannot make an unsafe name load.
  if (!Resources::IsSafeName(path))
    throw DataFileError(resource, "",
                        "refused: a resource name is a relative path inside the assets, with '/' between "
                        "segments and no empty, \".\" or \"..\" segment, '\\' or ':'");
  // Empty optional and empty text differ: the first is reported as a missing resource, the second
  // goes on to the parser.
  std::optional<std::string> text;
  try {
    text = Resources::LoadText(path);
  } catch (const Brixel::Engine::ResourceReadError& e) {
    // Rethrown as DataFileError, so callers handle a failed read like a missing or malformed
    // resource.
    throw DataFileError(resource, "", e.what());
  }
  if (!text) throw DataFileError(resource, "", "no such text resource");
  return ParseJsonText<T>(*text, resource);
}

template <typename T>
T FileUtils::ParseJsonText(std::string_view text, std::string_view name) {
  // Checked before parsing, so an oversized text costs no parsing work; exactly kMaxDataFileBytes
  // still passes.
  if (text.size() > kMaxDataFileBytes)
    throw DataFileError(std::string(name), "", TooLarge(text.size(), kMaxDataFileBytes));
  try {
    Orvane::Json::JsonDocument document = Orvane::Json::ParseStrict(text);
    T result;
    // Shares the try block with the parser, so a JsonError from the mapping to T also leaves as a
    // DataFileError with its path.
    ReadJson(Orvane::Json::JsonValue(document), result);
    return result;
  } catch (const Orvane::Json::JsonError& e) {
    throw DataFileError(std::string(name), e.Path(), e.Message());
  }
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here; a further type needs its own lines for both functions.
template Game::Common::Level FileUtils::LoadJsonFile<Game::Common::Level>(std::string_view);
template Game::Common::GameConfiguration FileUtils::LoadJsonFile<Game::Common::GameConfiguration>(
    std::string_view);
template Game::Common::Level FileUtils::ParseJsonText<Game::Common::Level>(std::string_view,
                                                                           std::string_view);
template Game::Common::GameConfiguration FileUtils::ParseJsonText<Game::Common::GameConfiguration>(
    std::string_view, std::string_view);

std::string FileUtils::ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const std::string name = Engine::PrintableText(path.string());
  // Builds the error without throwing it, which keeps the throw visible at each call.
  const auto fail = [&name](std::string message) { return DataFileError(name, "", std::move(message)); };
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw fail(errno == ENOENT ? "no such file" : "cannot be read: " + ErrnoText(errno));
  if (!S_ISREG(info.st_mode)) throw fail("is " + KindOf(info.st_mode) + ", not a regular file");
  if (static_cast<std::size_t>(info.st_size) > maxBytes)
    throw fail(TooLarge(static_cast<std::size_t>(info.st_size), maxBytes));

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail("cannot be read: " + ErrnoText(errno));
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data arrived, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      throw fail("cannot be read: " + ErrnoText(error));
    }
    if (n == 0) break;
    // Appended by count, so zero bytes in the file are kept. The limit is tested after each chunk,
    // so the text exceeds it by at most one buffer before the read is abandoned.
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may have grown since it was looked at.
    if (text.size() > maxBytes) {
      ::close(fd);
      throw fail("grew beyond " + std::to_string(maxBytes) + " bytes, the most a data file may hold");
    }
  }
  ::close(fd);
  return text;
}

// An unsafe name answers false here, where LoadJsonFile throws. The text is loaded only when Find
// has no match for either extension.
bool FileUtils::FileExists(std::string_view path) {
  if (!Resources::IsSafeName(path)) return false;
  return Resources::Find(path, {".json", ".txt"}).has_value() || Resources::LoadText(path).has_value();
}

}  // namespace Brixel::Core
