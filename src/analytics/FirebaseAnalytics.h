// The analytics service of the game: events and screen views sent to the analytics SDK with typed parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "analytics/IAnalytics.h"
#include "platform/engine/LoggerHelper.h"

namespace Orvane::Analytics {

// Drops everything until FirebaseApp reports the SDK ready; there is no queue. Main thread.
class FirebaseAnalytics : public IAnalytics {
 public:
  static inline const Orvane::Helpers::LoggerHelper Logger{"FirebaseAnalytics"};

  // The base of the parameter builders.
  class EventParamsBuilder {
   public:
    explicit EventParamsBuilder(std::string_view category) : Category(std::string(category)) {}
    virtual ~EventParamsBuilder() = default;
    virtual ParamMap Build() const = 0;

    Text Category;
  };

  // The parameters of a screen view: the SDK's screen-name key → the screen's name.
  class ScreenViewParamsBuilder : public EventParamsBuilder {
   public:
    explicit ScreenViewParamsBuilder(std::string_view sceneName) : EventParamsBuilder(sceneName) {}
    ParamMap Build() const override;
  };

  // Starts the SDK's start-up check when no adapter has started it yet.
  FirebaseAnalytics();

  AnalyticsType Type() const override { return AnalyticsType::Firebase; }
  // Throws std::invalid_argument "Invalid Argument: <key>" for a parameter that is none (nothing is logged
  // then).
  void LogEvent(std::string_view eventName, const std::optional<ParamMap>& parameters) override;
  // Logs the SDK's screen-view event and "track_view", each with the screen name.
  void TrackScene(std::string_view screenName) override;
  void TrackEvent(const IEvent& event) override;
  // value ≤ 0 logs the event without parameters; otherwise with the SDK's value parameter.
  void LogConversion(std::string_view conversionName, int32_t value);
};

}  // namespace Orvane::Analytics
