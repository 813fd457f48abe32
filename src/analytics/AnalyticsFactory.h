// Creates the analytics service of a given type.
#pragma once

#include <memory>

#include "analytics/AnalyticsType.h"
#include "analytics/IAnalytics.h"

namespace Orvane::Analytics {

class AnalyticsFactory {
 public:
  // Throws std::invalid_argument "Unsupported Analytics: [<type>]" for a type without a service.
  static std::shared_ptr<IAnalytics> CreateAnalyticsService(AnalyticsType type);
};

}  // namespace Orvane::Analytics
