// Number texts for the advertising log lines.
#include "ads/Format.h"

#include <cmath>

#include "base/NumberText.h"

namespace Orvane::Ads {

std::string FormatNumber(double value) {
  if (value == 0) return "0";  // also for -0
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return Brixel::Engine::ShortestText(value);
}

}  // namespace Orvane::Ads
