// The kinds of analytics service the game can report to.
#pragma once

#include <string>

namespace Orvane::Analytics {

enum class AnalyticsType { Firebase = 0 };

// The declared name ("Firebase"), or the number for a value without a name.
std::string ToString(AnalyticsType type);

}  // namespace Orvane::Analytics
