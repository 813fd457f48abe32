// The analytics service factory.
#include "analytics/AnalyticsFactory.h"

#include <stdexcept>

#include "analytics/FirebaseAnalytics.h"

namespace Orvane::Analytics {

// Builds a new service on each call, so two calls never share one; a value without a case leaves
// the switch and throws.
std::shared_ptr<IAnalytics> AnalyticsFactory::CreateAnalyticsService(AnalyticsType type) {
  switch (type) {
    case AnalyticsType::Firebase:
      return std::make_shared<FirebaseAnalytics>();
  }
  throw std::invalid_argument("Unsupported Analytics: [" + ToString(type) + "]");
}

}  // namespace Orvane::Analytics
