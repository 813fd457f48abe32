// The picture of a sim report: pass rate per level with its interval over the stars distribution.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Brixel::App {

// Writes a PNG or an SVG by the file's extension (.png or .svg, in a folder that exists: the sim checks
// both before it plays, as PLplot exits on a file it cannot open); throws std::runtime_error when the
// report has nothing to plot.
void PlotReport(const nlohmann::ordered_json& report, const std::string& path);

}  // namespace Brixel::App
