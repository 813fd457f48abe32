// Number texts for the advertising log lines: shortest form that reads back the same ("10", "2.5").
#pragma once

#include <string>

namespace Orvane::Ads {

std::string FormatNumber(double value);

}  // namespace Orvane::Ads
