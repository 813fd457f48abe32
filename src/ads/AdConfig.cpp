// Strict reading of the ad placement configuration: all or nothing, every failure named by its place.
#include "ads/AdConfig.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/resources/Resources.h"

namespace Orvane::Ads {

namespace {

using Json = nlohmann::ordered_json;

// Turns the ad placement JSON into an AdConfig. Parse walks the document from the root down: each
// object's member names are checked against a known list first, then its fields are read one by
// one. A field is written only when its key is present, so a missing member keeps its default. A
// failed check throws AdConfigError with the path built up on the way down, so no half-filled
// configuration is returned. Load puts the resource lookup in front and tells a missing asset from
// an unreadable one.
class Reader {
 public:
  explicit Reader(std::string_view name) : _name(name) {}

  // An empty path means the document root and is left out: a root error reads "name: message", a
  // nested one "name: bannerPlacements[1].size: message".
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    throw AdConfigError(_name + ": " + (path.empty() ? "" : path + ": ") + message);
  }

  static std::string Describe(const Json& json) {
    switch (json.type()) {
      case Json::value_t::object:
        return "an object";
      case Json::value_t::array:
        return "an array";
      case Json::value_t::string:
        // dump() keeps the quotes and escapes control characters, so a string with a line break
        // still gives a one-line message.
        return "a string (" + json.dump() + ")";
      case Json::value_t::boolean:
        return "a boolean";
      case Json::value_t::null:
        return "null";
      // Signed, unsigned and floating-point numbers are separate types in the library, and all
      // three end here.
      default:
        return "a number (" + json.dump() + ")";
    }
  }

  void ExpectObject(const Json& json, const std::string& path,
                    std::initializer_list<std::string_view> known) const {
    if (!json.is_object()) Fail(path, "expected an object, found " + Describe(json));
    for (const auto& [key, value] : json.items()) {
      bool ok = false;
      for (auto k : known) ok = ok || k == key;
      // Names must match exactly, so "Enable" is refused where "enable" is known. The first
      // unknown member in document order ends the read.
      if (!ok) Fail(Member(path, key), "unknown member");
    }
  }

  // "" and "enable" give "enable"; "bannerPlacements[1]" and "size" give
  // "bannerPlacements[1].size".
  static std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }

  void ReadString(const Json& object, const std::string& path, std::string_view key, std::string& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_string()) Fail(Member(path, key), "expected a string, found " + Describe(*it));
    out = it->get<std::string>();
  }

  void ReadBool(const Json& object, const std::string& path, std::string_view key, bool& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_boolean()) Fail(Member(path, key), "expected true or false, found " + Describe(*it));
    out = it->get<bool>();
  }

  template <typename E, typename ParseFn>
  void ReadEnum(const Json& object, const std::string& path, std::string_view key, std::string_view typeName,
                std::initializer_list<E> values, ParseFn parse, E& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    const std::string where = Member(path, key);
    if (it->is_string()) {
      auto name = it->get<std::string>();
      if (auto v = parse(name)) {
        out = *v;
        return;
      }
      Fail(where, "unknown " + std::string(typeName) + " \"" + name + "\"");
    }
    if (it->is_number_integer()) {
      auto n = it->get<long long>();
      // The number is compared with the listed values instead of being cast, so out can only
      // become an enumerator the caller named. A value such as 1.0 is floating-point, not an
      // integer, and falls through to the last failure.
      for (E v : values)
        if (static_cast<long long>(v) == n) {
          out = v;
          return;
        }
      Fail(where, "no " + std::string(typeName) + " has the number " + std::to_string(n));
    }
    Fail(where, "expected a " + std::string(typeName) + " name, found " + Describe(*it));
  }

  template <typename Fn>
  void ReadArray(const Json& object, const std::string& path, std::string_view key, Fn readElement) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    const std::string where = Member(path, key);
    if (!it->is_array()) Fail(where, "expected an array, found " + Describe(*it));
    // Each element gets its own path with an index from 0, so an error in the second banner names
    // bannerPlacements[1].
    for (size_t i = 0; i < it->size(); ++i) readElement((*it)[i], where + "[" + std::to_string(i) + "]");
  }

  void ReadPlacement(const Json& json, const std::string& path, AdPlacement& out) const {
    ReadString(json, path, "name", out.name);
    ReadString(json, path, "androidId", out.androidId);
    ReadString(json, path, "iosId", out.iosId);
  }

 private:
  std::string _name;
};

}  // namespace

AdConfig AdConfig::Parse(std::string_view text, std::string_view name) {
  Reader r(name);
  Json json;
  try {
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    r.Fail("", std::string("not valid JSON: ") + e.what());
  }
  AdConfig config;
  // This has to come before the reads: find() on a JSON value that is not an object just reports
  // "not found", so a root of [] would otherwise pass as a configuration with every default.
  r.ExpectObject(json, "", {"enable", "adNetwork", "bannerPlacements", "fullscreenPlacements"});
  r.ReadBool(json, "", "enable", config.enable);
  // Called through a lambda: the browser toolchain's linker gives a bare pointer to this function the wrong
  // type.
  r.ReadEnum(
      json, "", "adNetwork", "AdNetwork", {AdNetwork::AdMob},
      [](std::string_view name) { return ParseAdNetwork(name); }, config.adNetwork);
  r.ReadArray(json, "", "bannerPlacements", [&](const Json& element, const std::string& path) {
    r.ExpectObject(element, path, {"name", "androidId", "iosId", "position", "size"});
    BannerPlacement p;
    r.ReadPlacement(element, path, p);
    r.ReadEnum(element, path, "position", "BannerPosition", {BannerPosition::Top, BannerPosition::Bottom},
               ParseBannerPosition, p.position);
    r.ReadEnum(element, path, "size", "BannerSize", {BannerSize::Banner, BannerSize::Rect}, ParseBannerSize,
               p.size);
    // Entries keep their document order and repeats are accepted; the ad manager's lookup takes
    // the first one that matches.
    config.bannerPlacements.push_back(std::move(p));
  });
  r.ReadArray(json, "", "fullscreenPlacements", [&](const Json& element, const std::string& path) {
    // The allowed members differ by list: "position" or "size" is refused here, as "format" is in
    // a banner entry.
    r.ExpectObject(element, path, {"name", "androidId", "iosId", "format"});
    FullscreenPlacement p;
    r.ReadPlacement(element, path, p);
    r.ReadEnum(element, path, "format", "AdFormat",
               {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedInterstitial,
                AdFormat::RewardedVideo, AdFormat::AppOpen},
               ParseAdFormat, p.format);
    config.fullscreenPlacements.push_back(std::move(p));
  });
  return config;
}

std::optional<AdConfig> AdConfig::Load(std::string_view path) {
  if (!Brixel::Engine::Resources::IsSafeName(path))
    throw AdConfigError(std::string(path) + ": not a valid resource name");
  std::optional<std::string> text;
  try {
    text = Brixel::Engine::Resources::LoadText(path);
  } catch (const Brixel::Engine::ResourceReadError& e) {
    // Changed to AdConfigError so that a caller has one type to catch for both a failed read and
    // bad content.
    throw AdConfigError(e.what());
  }
  if (!text) return std::nullopt;
  return Parse(*text, path);
}

}  // namespace Orvane::Ads
