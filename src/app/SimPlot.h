// The picture of a sim report: pass rate per level with its interval over the stars distribution.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Brixel::App {

// Writes a PNG or an SVG by the file's extension; throws std::runtime_error when it cannot.
void PlotReport(const nlohmann::ordered_json& report, const std::string& path);

}  // namespace Brixel::App
