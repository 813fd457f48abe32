// Resource lookup by name, restricted to the asset roots.
#include "platform/resources/Resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/engine/Log.h"

namespace Brixel::Engine {
namespace fs = std::filesystem;

namespace {

// Cuts the text at each ':' and skips empty pieces: "a::b" gives "a" and "b". The last piece ends
// at the text's size, so the next start is size + 1 and the loop stops. An empty text gives an
// empty list.
std::vector<fs::path> SplitRoots(std::string_view text) {
  std::vector<fs::path> roots;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) roots.emplace_back(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
  return roots;
}

std::vector<fs::path>& RootList() {
  // Filled once, on the first call, so a later change of the environment variable has no effect;
  // after that only SetRoots changes the list.
  static std::vector<fs::path> roots = [] {
    if (const char* env = std::getenv("BRIXEL_ASSETS"); env && *env) return SplitRoots(env);
#ifdef BRIXEL_DEFAULT_ASSET_DIRS
    return SplitRoots(BRIXEL_DEFAULT_ASSET_DIRS);
#else
    return std::vector<fs::path>{"assets"};
#endif
  }();
  return roots;
}

// An entry holding nullopt is a name already looked up without success, while an absent entry was
// not looked up yet. std::less<> lets a string_view be searched for without building a string.
struct SpriteCache {
  std::mutex mutex;
  std::map<std::string, std::optional<SpriteInfo>, std::less<>> entries;
};

SpriteCache& Sprites() {
  static SpriteCache cache;
  return cache;
}

std::map<std::string, std::string, std::less<>>& Overrides() {
  static std::map<std::string, std::string, std::less<>> overrides;
  return overrides;
}

// The whole file; a file that cannot be opened or read is an error, never a missing resource.
std::string ReadFile(const fs::path& file) {
  // Only builds the exception; the caller throws it, once the descriptor has been dealt with.
  const auto fail = [&file](int error) {
    return ResourceReadError(file.string() + " cannot be read (" +
                             std::error_code(error, std::generic_category()).message() + ")");
  };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail(errno);
  std::string text;
  char buffer[16384];
  for (;;) {
    // Appends blocks until read returns 0 at the end of the file. A read interrupted by a signal
    // (EINTR) matches no branch and is simply tried again.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Kept before close, which may overwrite errno.
      const int error = errno;
      ::close(fd);
      throw fail(error);
    }
  }
  ::close(fd);
  return text;
}

// Reads a number with an optional "px" unit; other units are refused.
bool ParseLength(const std::string& text, float& out) {
  // strtof leaves `end` at the first character it did not use: "12.5px" gives 12.5 and the unit
  // "px", while "100%" is refused for its unit. `out` is written only on success.
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  std::string unit(end);
  if (!unit.empty() && unit != "px") return false;
  out = v;
  return true;
}

}  // namespace

void Resources::SetRoots(std::vector<fs::path> roots) {
  RootList() = std::move(roots);
  std::lock_guard lock(Sprites().mutex);
  Sprites().entries.clear();  // names may now find other files
}
const std::vector<fs::path>& Resources::Roots() {
  return RootList();
}

bool Resources::IsSafeName(std::string_view name) {
  // A leading '/' must be refused because joining an absolute path to a root with operator/
  // discards the root.
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A NUL would end the path early once it is passed on as a C string.
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  if (name.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // Checks segment by segment: "Levels/7" gives "Levels" and "7", then start is 9, past the size
  // of 8. "a//b" fails on its empty middle segment.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<fs::path> Resources::Find(std::string_view name,
                                        std::initializer_list<std::string_view> extensions) {
  if (!IsSafeName(name)) return std::nullopt;
  // Roots are the outer loop, so an earlier root wins whatever the extension: LoadText takes
  // Levels/7.txt in the first root before Levels/7.json in the second.
  for (const auto& root : Roots()) {
    for (auto ext : extensions) {
      // The extension is appended, not substituted, so a name with a dot keeps it: "v1.2" becomes
      // "v1.2.json".
      fs::path candidate = root / (std::string(name) + std::string(ext));
      std::error_code ec;
      // With the error code, a candidate that is absent or cannot be examined counts as no match
      // instead of throwing.
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
  // Overrides are searched before Find, so they need no file and their names do not go through
  // IsSafeName.
  if (auto it = Overrides().find(name); it != Overrides().end()) return it->second;
  auto file = Find(name, {".json", ".txt"});
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

void Resources::OverrideText(std::string name, std::string text) {
  Overrides()[std::move(name)] = std::move(text);
}
void Resources::ClearOverrides() {
  Overrides().clear();
}

namespace {

// The value of attribute `name` inside an opening tag, without its quotes.
std::optional<std::string> AttributeValue(std::string_view tag, std::string_view name) {
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string_view::npos) {
    // Whitespace must come before the name, or a search for "width" would stop at "stroke-width".
    bool boundary = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' ||
                                tag[pos - 1] == '\r');
    size_t i = pos + name.size();
    // Moves past this match before any `continue`, so the search cannot find the same place again.
    pos = i;
    if (!boundary) continue;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r')) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r')) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    char quote = tag[i++];
    // Looks for the same quote that opened the value, so the other kind may appear inside it.
    size_t close = tag.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(i, close - i));
  }
  return std::nullopt;
}

}  // namespace

// The character after "<svg" must be whitespace or '>', so a longer element name such as "<svgx"
// is passed over.
std::optional<std::pair<size_t, size_t>> FindSvgTag(std::string_view text) {
  size_t open = text.find("<svg");
  while (open != std::string_view::npos && open + 4 < text.size() && text[open + 4] != ' ' &&
         text[open + 4] != '\n' && text[open + 4] != '\t' && text[open + 4] != '\r' && text[open + 4] != '>')
    open = text.find("<svg", open + 4);
  if (open == std::string_view::npos) return std::nullopt;
  size_t close = text.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  // The length counts the closing '>': "<svg a>" at position 0 gives 0 and 7.
  return std::make_pair(open, close + 1 - open);
}

bool ParseSvgSize(std::string_view svg, float& width, float& height) {
  // Only the first 4096 bytes are searched, so the opening tag must also end within them.
  std::string_view text = svg.substr(0, std::min<size_t>(svg.size(), 4096));
  auto found = FindSvgTag(text);
  if (!found) return false;
  std::string_view tag = text.substr(found->first, found->second - 1);
  float w = 0, h = 0;
  auto ws = AttributeValue(tag, "width");
  auto hs = AttributeValue(tag, "height");
  // Both lengths must parse and be positive; otherwise, as with width="100%", the viewBox decides.
  // The caller's values are left alone unless a size is found.
  if (ws && hs && ParseLength(*ws, w) && ParseLength(*hs, h) && w > 0 && h > 0) {
    width = w;
    height = h;
    return true;
  }
  if (auto box = AttributeValue(tag, "viewBox")) {
    std::string numbers = *box;
    // The viewBox may separate its numbers by commas or spaces; "0,0,64 32" becomes "0 0 64 32"
    // and gives 64 by 32.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    float x = 0, y = 0;
    if (std::sscanf(numbers.c_str(), "%f %f %f %f", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
      width = w;
      height = h;
      return true;
    }
  }
  return false;
}

std::optional<SpriteInfo> Resources::Sprite(std::string_view name) {
  auto& [mutex, cache] = Sprites();
  // Held through the file read as well, so two threads asking for the same new name load it once.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::optional<SpriteInfo> info;
  if (auto file = Find(name, {".svg"})) {
    // A read error is logged here and ends as "no sprite", whereas LoadText lets the exception
    // reach its caller.
    try {
      const std::string text = ReadFile(*file);
      SpriteInfo s;
      s.name = std::string(name);
      s.file = *file;
      if (ParseSvgSize(text, s.pixelWidth, s.pixelHeight)) info = s;
    } catch (const ResourceReadError& e) {
      Log::Error("Sprite \"" + std::string(name) + "\": " + e.what());
    }
  }
  // Misses are stored too, so the disk is not searched again for this name until SetRoots empties
  // the cache.
  cache.emplace(std::string(name), info);
  return info;
}

// Walks the chunks and divides the size of "data" by the byte rate from "fmt ": 352800 bytes at
// 176400 bytes per second last 2 seconds.
std::optional<float> WavLength(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint32_t byteRate = 0;
  while (in) {
    char id[4];
    uint32_t size = 0;
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      std::vector<char> fmt(size);
      if (!in.read(fmt.data(), size) || size < 16) return std::nullopt;
      // The byte rate follows the format tag (2 bytes), the channel count (2) and the sample rate
      // (4), hence offset 8.
      std::memcpy(&byteRate, fmt.data() + 8, 4);
    } else if (std::memcmp(id, "data", 4) == 0) {
      // The rate is still 0 if "data" comes before "fmt "; no length can be worked out then, and
      // the division must not run.
      if (byteRate == 0) return std::nullopt;
      return static_cast<float>(size) / static_cast<float>(byteRate);
    } else {
      // RIFF pads chunks to an even size, so a chunk of 5 bytes is skipped as 6.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return std::nullopt;
}

static std::map<std::string, float, std::less<>>& GeneratedClips() {
  static std::map<std::string, float, std::less<>> clips;
  return clips;
}

void Resources::AddGeneratedClip(std::string name, float length) {
  GeneratedClips()[std::move(name)] = length;
}

std::optional<ClipInfo> Resources::Clip(std::string_view name) {
  // Generated clips come first and leave info.file empty, which is how a caller tells them from
  // clips with a WAV file.
  if (auto it = GeneratedClips().find(name); it != GeneratedClips().end()) {
    ClipInfo info;
    info.name = it->first;
    info.length = it->second;
    return info;
  }
  auto file = Find(name, {".wav"});
  if (!file) return std::nullopt;
  auto length = WavLength(*file);
  if (!length) return std::nullopt;
  ClipInfo info;
  info.name = std::string(name);
  info.file = *file;
  info.length = *length;
  return info;
}

std::vector<std::string> Resources::ListSprites(std::string_view folder) {
  std::vector<std::string> names;
  if (!IsSafeName(folder)) return names;
  for (const auto& root : Roots()) {
    fs::path dir = root / std::string(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    // The error code keeps a failing walk from throwing; it ends the listing of this root only,
    // and the next root is still searched.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
      // Taken relative to the root, not the folder, so that the result is a full resource name
      // Sprite accepts: "assets/Sprites/Game/Block1.svg" becomes "Sprites/Game/Block1".
      fs::path rel = fs::relative(it->path(), root, ec);
      rel.replace_extension();
      names.push_back(rel.generic_string());
    }
  }
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring equals, so the sort must come first. A sprite present in two
  // roots is listed once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace Brixel::Engine
