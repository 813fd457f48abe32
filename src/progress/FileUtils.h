// Loading the packaged data files (level and configuration files) from text resources by name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Brixel::Core {

// A data file that cannot be loaded. what() is "resource: path: message", for example
// `Levels/7: tiles[12].$type: unknown kind "X"`; the path is "(root)" when the failure is not inside the
// JSON.
class DataFileError : public std::runtime_error {
 public:
  DataFileError(std::string resource, std::string path, std::string message);
  const std::string& Resource() const { return _resource; }
  const std::string& Path() const { return _path; }  // empty for the whole file
  const std::string& Message() const { return _message; }

 private:
  std::string _resource;
  std::string _path;
  std::string _message;
};

class FileUtils {
 public:
  // The largest data file read. The biggest board written out at length is well under it; a larger text is
  // refused before it is parsed, so that a huge file costs no time.
  static constexpr std::size_t kMaxDataFileBytes = 1 << 20;

  // A new T read from the text resource `path` ("Levels/7", "game_configuration"). All or nothing: a
  // refused or missing resource, malformed JSON, any reader complaint and a level that breaks the level
  // rules throw DataFileError. Defined for T = Game::Common::Level and T = Game::Common::GameConfiguration.
  template <typename T>
  static T LoadJsonFile(std::string_view path);

  // The same reading of a text that came from elsewhere (a file given to a tool); errors name `name`.
  template <typename T>
  static T ParseJsonText(std::string_view text, std::string_view name);

  // The whole text of a file given by path (a tool's --level or script). Refused with a DataFileError that
  // names the path: a file that is missing or unreadable, anything that is not a regular file (a folder, a
  // device such as /dev/zero, a pipe), and a file above maxBytes, which is never read.
  static std::string ReadFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxDataFileBytes);

  // True when a text resource named `path` exists; false for a name that could leave the asset folders.
  static bool FileExists(std::string_view path);
};

}  // namespace Brixel::Core
