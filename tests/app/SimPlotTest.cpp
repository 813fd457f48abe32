// The plot library's errors: one that would exit the program and a call it refuses both become exceptions,
// and a plot drawn afterwards is whole.
#include <gtest/gtest.h>
#include <plplot/plplot.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/SimPlot.h"

namespace {

using Brixel::App::PlotReport;
using Brixel::App::RunPlplot;

std::string FailureOf(const std::function<void()>& calls) {
  try {
    RunPlplot(calls);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(SimPlot, TheLibrarysErrorsBecomeExceptionsAndTheNextPlotIsWhole) {
  // The library exits the program on a file it cannot open.
  EXPECT_EQ(FailureOf([] {
              plsdev("svgcairo");
              plsfnam("/proc/no/such/folder/plot.svg");
              plinit();
            }).rfind("the plot library failed: ", 0),
            0u);
  EXPECT_EQ(FailureOf([] { pladv(0); }), "the plot library failed: pladv: Please call plinit first");
  // A refused call in the middle of a plot.
  char* bytes = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  EXPECT_EQ(FailureOf([stream] {
              plsdev("svgcairo");
              plsfile(stream);
              plinit();
              pladv(0);
              plvsta();
              plcol0(-5);
              plend();
            }).rfind("the plot library failed: plcol0", 0),
            0u);
  std::free(bytes);

  const auto report = nlohmann::ordered_json::parse(R"({"bot": "greedy", "levels": [
      {"level": 1, "plays": 4, "passRate": 0.5, "passRateLow": 0.2, "passRateHigh": 0.8, "stars": [2, 1, 1, 0]}]})");
  EXPECT_EQ(PlotReport(report, false).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string svg = PlotReport(report, true);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
