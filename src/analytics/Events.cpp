// Event names and parameter maps from the event classes' marks; the ad-format and level details of a few
// events.
#include "analytics/Events.h"

#include <cctype>

namespace Orvane::Analytics::Events {
namespace {

// Starts out as an empty function, which tests false, so readers must check it before calling.
std::function<int32_t()>& LastSelectedLevelSource() {
  static std::function<int32_t()> source;
  return source;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char may hold.
std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// BuyBoosterEvent declares no name of its own, so it is reported under BuyEvent's "track_buy".
std::string BaseEvent::Name() const {
  const auto* mark = Marks().Find<AnalyticsEventAttribute>();
  return mark ? mark->EventName : std::string();
}

// Fields are read at this call, not at construction. For a ShowAdEvent the map gains "category",
// then "ad_format", then "result".
ParamMap BaseEvent::Params() const {
  ParamMap params;
  Marks().ForEachBaseFirst<ParamFields>([&](const ParamFields& fields) { fields.AddTo(*this, params); });
  return params;
}

ClickAdEvent::ClickAdEvent(std::string_view category, std::string_view adFormat)
    : BaseEvent(category), AdFormat(ToLowerAscii(adFormat)) {}

BuyBoosterEvent::BuyBoosterEvent(std::string_view category, std::string_view product, int32_t amount,
                                 bool result, std::string_view sinkType, std::string_view sourceType)
    : BuyEvent(category, product, amount, result, sinkType, sourceType), ProductType("booster") {
  // Calling an empty std::function would throw, so without a source Level keeps its initial 0.
  if (const auto& source = LastSelectedLevelSource()) Level = source();
}

void BuyBoosterEvent::SetLastSelectedLevelSource(std::function<int32_t()> source) {
  LastSelectedLevelSource() = std::move(source);
}

}  // namespace Orvane::Analytics::Events
