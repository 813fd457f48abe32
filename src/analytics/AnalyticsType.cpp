// Names of the analytics service kinds.
#include "analytics/AnalyticsType.h"

namespace Orvane::Analytics {

std::string ToString(AnalyticsType type) {
  switch (type) {
    case AnalyticsType::Firebase:
      return "Firebase";
  }
  return std::to_string(static_cast<int>(type));
}

}  // namespace Orvane::Analytics
