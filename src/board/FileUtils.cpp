// Loading the packaged data files: resource lookup, strict parsing and mapping, one error type.
#include "board/FileUtils.h"

#include "board/GameConfiguration.h"
#include "board/JsonModels.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"

namespace Brixel::Core {

using Engine::Resources;

// The base class is built first, from the still intact arguments, and only then are they moved
// into the fields; using a moved-from string in the message would lose text. An empty path is
// printed as "(root)", so a missing level reads "Levels/3: (root): no such text resource", while
// _path itself stays empty.
DataFileError::DataFileError(std::string resource, std::string path, std::string message)
    : std::runtime_error(resource + ": " + (path.empty() ? std::string("(root)") : path) + ": " + message),
      _resource(std::move(resource)),
      _path(std::move(path)),
      _message(std::move(message)) {}

// Turns a refused name, a missing resource and a JSON error alike into DataFileError, so a caller
// such as GameScene::Start needs a single catch.
template <typename T>
T FileUtils::LoadJsonFile(std::string_view path) {
  std::string resource(path);
  // Checked here as well as in Resources, so that a test override cannot make an unsafe name load.
  if (!Resources::IsSafeName(path))
    throw DataFileError(resource, "",
                        "refused: a resource name is a relative path inside the assets, with '/' between "
                        "segments and no empty, \".\" or \"..\" segment, '\\' or ':'");
  std::optional<std::string> text = Resources::LoadText(path);
  if (!text) throw DataFileError(resource, "", "no such text resource");
  return ParseJsonText<T>(*text, resource);
}

// The name serves error messages alone and nothing is looked up by it. T must be
// default-constructible, because ReadJson fills an existing object. Exceptions other than
// JsonError pass through unchanged.
template <typename T>
T FileUtils::ParseJsonText(std::string_view text, std::string_view name) {
  try {
    Orvane::Json::JsonDocument document = Orvane::Json::ParseStrict(text);
    T result;
    ReadJson(Orvane::Json::JsonValue(document), result);
    return result;
  } catch (const Orvane::Json::JsonError& e) {
    throw DataFileError(std::string(name), e.Path(), e.Message());
  }
}

// The template bodies live in this source file, so a further model type needs its own
// instantiations here or its callers fail to link.
template Game::Common::Level FileUtils::LoadJsonFile<Game::Common::Level>(std::string_view);
template Game::Common::GameConfiguration FileUtils::LoadJsonFile<Game::Common::GameConfiguration>(
    std::string_view);
template Game::Common::Level FileUtils::ParseJsonText<Game::Common::Level>(std::string_view, std::string_view);
template Game::Common::GameConfiguration FileUtils::ParseJsonText<Game::Common::GameConfiguration>(
    std::string_view, std::string_view);

// Says whether text can be found, not whether it parses: a malformed file still counts as
// existing.
bool FileUtils::FileExists(std::string_view path) {
  if (!Resources::IsSafeName(path)) return false;
  return Resources::Find(path, {".json", ".txt"}).has_value() || Resources::LoadText(path).has_value();
}

}  // namespace Brixel::Core
