// Names of the advertising enumerations, both ways.
#include "ads/AdTypes.h"

#include <array>
#include <utility>

namespace Orvane::Ads {

namespace {

// Translates the advertising enumerations to their names and back through one constant table per
// enumeration. ToString scans a table by value and the Parse functions scan the same table by
// name, so the two directions cannot disagree. No table is longer than six rows, so a linear scan
// is enough.
template <typename E, size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  // Reached by a number cast to the enumeration that has no row, such as AdFormat 9; the caller
  // gets an empty view, not an error.
  return {};
}

template <typename E, size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view name) {
  for (const auto& [v, n] : names)
    if (n == name) return v;
  // The comparison is exact, so "banner" finds nothing where "Banner" does.
  return std::nullopt;
}

// The row count is part of the type, so a new format needs both its row and a higher count; a
// count left too high would add blank rows that read as value 0.
constexpr std::array<std::pair<AdFormat, std::string_view>, 5> kFormats{{
    {AdFormat::Banner, "Banner"},
    {AdFormat::Interstitial, "Interstitial"},
    {AdFormat::RewardedInterstitial, "RewardedInterstitial"},
    {AdFormat::RewardedVideo, "RewardedVideo"},
    {AdFormat::AppOpen, "AppOpen"},
}};
constexpr std::array<std::pair<AdResult, std::string_view>, 6> kResults{{
    {AdResult::NoInternet, "NoInternet"},
    {AdResult::NotLoaded, "NotLoaded"},
    {AdResult::Successful, "Successful"},
    {AdResult::Canceled, "Canceled"},
    {AdResult::Disabled, "Disabled"},
    {AdResult::Error, "Error"},
}};
constexpr std::array<std::pair<BannerSize, std::string_view>, 2> kSizes{{
    {BannerSize::Banner, "Banner"},
    {BannerSize::Rect, "Rect"},
}};
constexpr std::array<std::pair<BannerPosition, std::string_view>, 2> kPositions{{
    {BannerPosition::Top, "Top"},
    {BannerPosition::Bottom, "Bottom"},
}};
constexpr std::array<std::pair<AdNetwork, std::string_view>, 1> kNetworks{{{AdNetwork::AdMob, "AdMob"}}};

}  // namespace

std::string_view ToString(AdFormat value) {
  return NameOf(kFormats, value);
}
std::string_view ToString(AdResult value) {
  return NameOf(kResults, value);
}
std::string_view ToString(BannerSize value) {
  return NameOf(kSizes, value);
}
std::string_view ToString(BannerPosition value) {
  return NameOf(kPositions, value);
}
std::string_view ToString(AdNetwork value) {
  return NameOf(kNetworks, value);
}

std::optional<AdFormat> ParseAdFormat(std::string_view name) {
  return ValueOf(kFormats, name);
}
std::optional<BannerSize> ParseBannerSize(std::string_view name) {
  return ValueOf(kSizes, name);
}
std::optional<BannerPosition> ParseBannerPosition(std::string_view name) {
  return ValueOf(kPositions, name);
}
std::optional<AdNetwork> ParseAdNetwork(std::string_view name) {
  return ValueOf(kNetworks, name);
}

}  // namespace Orvane::Ads
