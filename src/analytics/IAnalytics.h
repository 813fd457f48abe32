// An analytics service: where the game's events and screen views are sent.
#pragma once

#include <optional>
#include <string_view>

#include "analytics/AnalyticsType.h"
#include "analytics/IEvent.h"

namespace Orvane::Analytics {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual AnalyticsType Type() const = 0;
  // parameters: none sends the event without any.
  virtual void LogEvent(std::string_view eventName, const std::optional<ParamMap>& parameters) = 0;
  virtual void TrackScene(std::string_view screenName) = 0;
  virtual void TrackEvent(const IEvent& event) = 0;
};

}  // namespace Orvane::Analytics
