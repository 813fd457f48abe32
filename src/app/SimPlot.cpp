/*
 * Draws a report as two panels over the same level axis, pass rates above and star shares below.
 * PlotReport first copies the figures into the flat arrays PLplot takes, then sets up the output
 * and draws the panels in turn. PLplot keeps its device, colour and pen width as global state, so
 * the order of the calls matters and a setting lasts until changed.
 */
#include "app/SimPlot.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Brixel::App {

namespace {

// A filled bar from y0 to y1 around x.
void Bar(double x, double halfWidth, double y0, double y1) {
  PLFLT xs[4] = {x - halfWidth, x + halfWidth, x + halfWidth, x - halfWidth};
  PLFLT ys[4] = {y0, y0, y1, y1};
  plfill(4, xs, ys);
}

}  // namespace

void PlotReport(const nlohmann::ordered_json& report, const std::string& path) {
  const bool svg = std::filesystem::path(path).extension() == ".svg";
  const auto& levels = report.at("levels");
  const auto n = static_cast<PLINT>(levels.size());
  // Must come before the min_element and max_element calls, whose results are dereferenced.
  if (n == 0) throw std::runtime_error("nothing to plot");
  std::vector<PLFLT> x, rate, low, high;
  std::vector<std::array<double, 4>> stars;
  for (const auto& level : levels) {
    x.push_back(level.at("level").get<double>());
    rate.push_back(level.at("passRate").get<double>());
    low.push_back(level.at("passRateLow").get<double>());
    high.push_back(level.at("passRateHigh").get<double>());
    std::array<double, 4> share{};
    // At least 1, so a level without plays gets shares of 0 rather than a division by zero. 30 of
    // 200 plays give 0.15.
    const double plays = std::max(1, level.at("plays").get<int>());
    for (size_t s = 0; s < 4; ++s) share[s] = level.at("stars").at(s).get<double>() / plays;
    stars.push_back(share);
  }
  // The margin exceeds the bars' half width of 0.35, so the outer bars fit, and a single level
  // still gets a range 1.4 wide.
  const double xMin = *std::min_element(x.begin(), x.end()) - 0.7;
  const double xMax = *std::max_element(x.begin(), x.end()) + 0.7;

  // Device, file name, page size, background and the two-panel split have to be set before plinit,
  // which starts the output with them.
  plsdev(svg ? "svgcairo" : "pngcairo");
  plsfnam(path.c_str());
  plspage(0, 0, 1200, 800, 0, 0);
  plscolbg(255, 255, 255);
  plssub(1, 2);
  plinit();

  // Colour map: 0 background, 1 axes, 2 rate line, 3 interval, 4..7 stars 0..3.
  plscol0(1, 40, 40, 60);
  plscol0(2, 30, 90, 200);
  plscol0(3, 120, 150, 220);
  plscol0(4, 200, 200, 205);
  plscol0(5, 250, 215, 120);
  plscol0(6, 245, 170, 40);
  plscol0(7, 200, 110, 0);

  pladv(1);
  plcol0(1);
  plvsta();
  plwind(xMin, xMax, 0, 1.05);
  plbox("bcnt", 1, 0, "bcnstv", 0.1, 0);
  pllab("level", "pass rate",
        (std::string("Pass rate with its 95% interval (bot ") + report.value("bot", std::string("?")) + ")")
            .c_str());
  plcol0(3);
  plerry(n, x.data(), low.data(), high.data());
  plcol0(2);
  plwidth(2);
  plline(n, x.data(), rate.data());
  plpoin(n, x.data(), rate.data(), 17);
  plwidth(1);

  pladv(2);
  plcol0(1);
  plvsta();
  plwind(xMin, xMax, 0, 1.0);
  plbox("bcnt", 1, 0, "bcnstv", 0.2, 0);
  pllab("level", "share of plays", "Stars earned: 0 (grey), 1, 2, 3 (darkest)");
  for (PLINT i = 0; i < n; ++i) {
    double bottom = 0;
    // Stacks the shares: 0.1, 0.2, 0.3 and 0.4 fill 0-0.1, 0.1-0.3, 0.3-0.6 and 0.6-1.
    for (size_t s = 0; s < 4; ++s) {
      plcol0(static_cast<PLINT>(4 + s));
      Bar(x[static_cast<size_t>(i)], 0.35, bottom, bottom + stars[static_cast<size_t>(i)][s]);
      bottom += stars[static_cast<size_t>(i)][s];
    }
  }
  // Ends the PLplot session and completes the file.
  plend();
}

}  // namespace Brixel::App
