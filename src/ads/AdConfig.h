// The ad placement configuration: ad unit ids per banner size and per full-screen format.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdTypes.h"

namespace Orvane::Ads {

// A configuration that cannot be read; the message names the asset and the place ("Configs/AdMobPlacements:
// bannerPlacements[1].size: unknown BannerSize \"Huge\"").
class AdConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdConfig {
 public:
  static constexpr std::string_view kAssetPath = "Configs/AdMobPlacements";

  // Nested as the configuration's own kinds of entry.
  struct AdPlacement {
    std::string name;       // for people editing the configuration; not read
    std::string androidId;  // the unit id this build uses
    std::string iosId;      // carried for the other platform; not read
  };

  struct BannerPlacement : AdPlacement {
    BannerPosition position = BannerPosition::Top;  // carried; banners are always placed at the bottom
    BannerSize size = BannerSize::Banner;
  };

  struct FullscreenPlacement : AdPlacement {
    AdFormat format = AdFormat::Banner;
  };

  bool enable = false;
  AdNetwork adNetwork = AdNetwork::AdMob;
  std::vector<BannerPlacement> bannerPlacements;
  std::vector<FullscreenPlacement> fullscreenPlacements;

  // Reads a configuration text; `name` is the asset named in errors. Every field may be left out (it keeps
  // its default); an unknown member, a value of the wrong kind or an unknown enumeration name is an error.
  // Enumeration values are their declared names ("Rect") or their numbers.
  static AdConfig Parse(std::string_view text, std::string_view name = kAssetPath);
  // The asset by resource path: none when it does not exist; AdConfigError when it cannot be read.
  static std::optional<AdConfig> Load(std::string_view path = kAssetPath);
};

using AdPlacement = AdConfig::AdPlacement;
using BannerPlacement = AdConfig::BannerPlacement;
using FullscreenPlacement = AdConfig::FullscreenPlacement;

}  // namespace Orvane::Ads
