// The advertising vocabulary: ad formats, show results, banner sizes and positions, and the ad network.
#pragma once

#include <optional>
#include <string_view>

namespace Orvane::Ads {

// The numbers are the stored and compared values.
enum class AdFormat {
  Banner = 0,
  Interstitial = 1,
  RewardedInterstitial = 2,
  RewardedVideo = 3,
  AppOpen = 4
};

// Only Successful earns a reward. NoInternet is part of the vocabulary but never produced.
enum class AdResult { NoInternet = 0, NotLoaded = 1, Successful = 2, Canceled = 3, Disabled = 4, Error = 5 };

enum class BannerSize { Banner = 0, Rect = 1 };

enum class BannerPosition { Top = 0, Bottom = 1 };

enum class AdNetwork { AdMob = 0 };

// Declared names ("RewardedVideo"); "" for a value without a name. Found unqualified by the analytics events.
std::string_view ToString(AdFormat value);
std::string_view ToString(AdResult value);
std::string_view ToString(BannerSize value);
std::string_view ToString(BannerPosition value);
std::string_view ToString(AdNetwork value);

// The value with that declared name, if any.
std::optional<AdFormat> ParseAdFormat(std::string_view name);
std::optional<BannerSize> ParseBannerSize(std::string_view name);
std::optional<BannerPosition> ParseBannerPosition(std::string_view name);
std::optional<AdNetwork> ParseAdNetwork(std::string_view name);

}  // namespace Orvane::Ads
