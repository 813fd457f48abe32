// The sim's plots drawn with PLplot into memory, with the library's errors turned into exceptions.
#include "app/SimPlot.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Where PLplot notes a call it refused (it goes on after one, and does not print when these are set).
PLINT refusedCode = 0;
char refusedText[1024];

// PLplot calls this instead of exiting the program; it returns only by the exception.
int OnFatalError(const char* message) {
  throw std::runtime_error(std::string("the plot library failed: ") +
                           (message && *message ? message : "no reason given"));
}

struct Figures {
  std::vector<PLFLT> x, rate, low, high;
  std::vector<std::array<double, 4>> stars;  // share of the plays with 0..3 stars
};

Figures FiguresOf(const nlohmann::ordered_json& levels) {
  Figures f;
  for (const auto& level : levels) {
    f.x.push_back(level.at("level").get<double>());
    f.rate.push_back(level.at("passRate").get<double>());
    f.low.push_back(level.at("passRateLow").get<double>());
    f.high.push_back(level.at("passRateHigh").get<double>());
    std::array<double, 4> share{};
    const double plays = std::max(1, level.at("plays").get<int>());
    for (size_t s = 0; s < 4; ++s) share[s] = level.at("stars").at(s).get<double>() / plays;
    f.stars.push_back(share);
  }
  return f;
}

void Draw(const Figures& f, const std::string& bot, bool svg, FILE* stream) {
  const auto n = static_cast<PLINT>(f.x.size());
  const double xMin = *std::min_element(f.x.begin(), f.x.end()) - 0.7;
  const double xMax = *std::max_element(f.x.begin(), f.x.end()) + 0.7;

  plsdev(svg ? "svgcairo" : "pngcairo");
  plsfile(stream);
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
  pllab("level", "pass rate", ("Pass rate with its 95% interval (bot " + bot + ")").c_str());
  plcol0(3);
  plerry(n, f.x.data(), f.low.data(), f.high.data());
  plcol0(2);
  plwidth(2);
  plline(n, f.x.data(), f.rate.data());
  plpoin(n, f.x.data(), f.rate.data(), 17);
  plwidth(1);

  pladv(2);
  plcol0(1);
  plvsta();
  plwind(xMin, xMax, 0, 1.0);
  plbox("bcnt", 1, 0, "bcnstv", 0.2, 0);
  pllab("level", "share of plays", "Stars earned: 0 (grey), 1, 2, 3 (darkest)");
  for (size_t i = 0; i < f.x.size(); ++i) {
    double bottom = 0;
    for (size_t s = 0; s < 4; ++s) {
      plcol0(static_cast<PLINT>(4 + s));
      Bar(f.x[i], 0.35, bottom, bottom + f.stars[i][s]);
      bottom += f.stars[i][s];
    }
  }
  plend();  // closes the stream
}

}  // namespace

void RunPlplot(const std::function<void()>& calls) {
  plsexit(OnFatalError);
  refusedCode = 0;
  refusedText[0] = '\0';
  plsError(&refusedCode, refusedText);
  try {
    calls();
  } catch (...) {
    // The stream may be half set up; closing it lets the next plot start afresh.
    try {
      plend();
    } catch (const std::exception&) {
    }
    throw;
  }
  if (refusedCode != 0) {
    plend();
    std::string message = refusedText;
    for (const char* tail : {"\n", ", aborting operation"})
      if (message.size() >= std::strlen(tail) &&
          message.compare(message.size() - std::strlen(tail), std::string::npos, tail) == 0)
        message.resize(message.size() - std::strlen(tail));
    throw std::runtime_error("the plot library failed: " + message);
  }
}

std::string PlotReport(const nlohmann::ordered_json& report, bool svg) {
  const Figures figures = FiguresOf(report.at("levels"));
  if (figures.x.empty()) throw std::runtime_error("nothing to plot");
  char* bytes = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  if (!stream) throw std::runtime_error("no memory for the plot");
  std::string picture;
  try {
    RunPlplot([&] { Draw(figures, report.value("bot", std::string("?")), svg, stream); });
    picture.assign(bytes ? bytes : "", size);
  } catch (...) {
    std::free(bytes);
    throw;
  }
  std::free(bytes);
  return picture;
}

}  // namespace Brixel::App
