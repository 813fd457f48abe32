// The game's one door to analytics: hands events and screen views to every registered service.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "analytics/AnalyticsType.h"
#include "analytics/IAnalytics.h"
#include "analytics/IEvent.h"
#include "platform/engine/LoggerHelper.h"

namespace Orvane::Analytics {

// Main thread only. Services are added once, at start-up, and kept for the run.
class AnalyticsManager {
 public:
  static inline const Orvane::Helpers::LoggerHelper LoggerHelper{"AnalyticsManager"};

  // Adds the service, unless one of its type is already there: then the first is kept and a warning logged.
  // Throws std::invalid_argument for a null service.
  static void Register(std::shared_ptr<IAnalytics> service);
  // Reports the event to every service. A service's exception reaches the caller, and the services after it
  // do not see that event.
  static void TrackEvent(const IEvent& event);
  // Reports a screen view (the screen's category, or its class name when it has none) to every service.
  static void TrackScreen(std::string_view sceneName);

  static const std::map<AnalyticsType, std::shared_ptr<IAnalytics>>& AnalyticsServices();

  // Forgets every service, for tests that register their own.
  static void ResetForTesting();

 private:
  static std::map<AnalyticsType, std::shared_ptr<IAnalytics>>& Services();
};

}  // namespace Orvane::Analytics
