// Number texts for the advertising log lines.
#include "ads/Format.h"

#include <charconv>
#include <cmath>

namespace Orvane::Ads {

std::string FormatNumber(double value) {
  if (value == 0) return "0";  // also for -0
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

}  // namespace Orvane::Ads
