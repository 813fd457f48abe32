// Resources by name from the asset folders: texts, data assets, sprites and sound clips.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Brixel::Engine {

struct SpriteInfo {
  std::string name;                       // resource name, "Sprites/Game/Block1"
  std::filesystem::path file;             // the SVG file
  float pixelWidth = 0, pixelHeight = 0;  // from the SVG's width/height (or viewBox)
  float pixelsPerUnit = 100;
  float WorldWidth() const { return pixelWidth / pixelsPerUnit; }
  float WorldHeight() const { return pixelHeight / pixelsPerUnit; }
};

struct ClipInfo {
  std::string name;            // resource name, "Sounds/Tick"; the clip's asset name is the last segment
  std::filesystem::path file;  // the WAV file; empty for a clip the backend makes itself
  float length = 0;            // seconds
};

// A resource whose file exists but cannot be read (no descriptor left, no permission, a read error); the
// message names the file and the system's reason.
class ResourceReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Resources {
 public:
  // Asset roots, searched in order. Default: $BRIXEL_ASSETS (colon-separated), else the build's folders.
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static const std::vector<std::filesystem::path>& Roots();

  // A resource name is relative, uses '/', and has no empty, "." or ".." segment and no backslash,
  // so that no name can reach a file outside the asset roots.
  static bool IsSafeName(std::string_view name);

  // The file of a resource with one of the given extensions (".json", ".svg", ...), if it exists.
  static std::optional<std::filesystem::path> Find(std::string_view name,
                                                   std::initializer_list<std::string_view> extensions);

  // Text resources ("Levels/7" is Levels/7.json or Levels/7.txt). Overrides replace a file's text. Nullopt
  // when there is no such resource; ResourceReadError when its file is there but cannot be read.
  static std::optional<std::string> LoadText(std::string_view name);
  static void OverrideText(std::string name, std::string text);
  static void ClearOverrides();

  static std::optional<SpriteInfo> Sprite(std::string_view name);
  static std::optional<ClipInfo> Clip(std::string_view name);
  // A clip with no file, which the backend makes itself (the browser synthesises the game's sounds in the
  // page); it comes before any file of the same name.
  static void AddGeneratedClip(std::string name, float length);

  // Every sprite under a folder ("Sprites"), sorted by name.
  static std::vector<std::string> ListSprites(std::string_view folder);
};

// Position and length of the opening <svg ...> tag of a document, if it has one.
std::optional<std::pair<size_t, size_t>> FindSvgTag(std::string_view svg);
// Parses width/height (or the viewBox) of an SVG document; false if neither is present.
bool ParseSvgSize(std::string_view svg, float& width, float& height);
// Length in seconds of a PCM WAV file's data; nullopt if the file is not a WAV file.
std::optional<float> WavLength(const std::filesystem::path& file);

}  // namespace Brixel::Engine
