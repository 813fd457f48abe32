// The picture of a sim report: pass rate per level with its interval over the stars distribution.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace Brixel::App {

// The bytes of a PNG (or, with svg, an SVG) of the report, drawn in memory: the caller writes the file.
// Throws std::runtime_error when the report has nothing to plot or the plot library fails.
std::string PlotReport(const nlohmann::ordered_json& report, bool svg);

// Runs PLplot calls with the library's errors caught: one that would exit the program, or a call it refuses
// (it then prints a warning and goes on), ends the plot and throws std::runtime_error with its message.
void RunPlplot(const std::function<void()>& calls);

}  // namespace Brixel::App
