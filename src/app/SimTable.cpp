// The sim's table: cells first, then each column padded to its widest cell.
#include "app/SimTable.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace Brixel::App {
namespace {

// Turns a sim report into text cells, one row per level under a header, and writes them as aligned
// lines. Every cell is formatted before the first write, so a missing key or a wrong type in the
// report throws with nothing printed.
std::string Fixed(double value, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << value;
  return s.str();
}

// The one column whose cells read from the left.
constexpr size_t kStarsColumn = 5;

}  // namespace

void PrintTable(std::ostream& out, const nlohmann::ordered_json& report,
                const std::vector<double>& playsPerSecond) {
  // The order here must match the cells built per level, and the stars must stay at index
  // kStarsColumn.
  std::vector<std::vector<std::string>> rows = {
      {"level", "plays", "wins", "pass", "95% interval", "stars 0/1/2/3", "score p50", "best 5%"}};
  if (!playsPerSecond.empty()) rows.front().push_back("plays/s");
  size_t i = 0;
  for (const auto& l : report.at("levels")) {
    std::string stars;
    // The slash goes before each count but the first: 1, 4, 3, 2 gives "1/4/3/2".
    for (const auto& s : l.at("stars")) stars += (stars.empty() ? "" : "/") + std::to_string(s.get<int>());
    std::vector<std::string> row = {std::to_string(l.at("level").get<int>()),
                                    std::to_string(l.at("plays").get<int>()),
                                    std::to_string(l.at("wins").get<int>()),
                                    Fixed(l.at("passRate").get<double>(), 2),
                                    "[" + Fixed(l.at("passRateLow").get<double>(), 2) + ", " +
                                        Fixed(l.at("passRateHigh").get<double>(), 2) + "]",
                                    stars,
                                    std::to_string(l.at("scoreP50").get<int>()),
                                    Fixed(l.at("best5Mean").get<double>(), 0)};
    // Speeds pair with levels by position; a level beyond the end of the list gets a shorter row.
    if (i < playsPerSecond.size()) row.push_back(Fixed(playsPerSecond[i], 0));
    rows.push_back(std::move(row));
    ++i;
  }
  // Sized by the header, which no row exceeds, so widths[c] stays in range.
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  for (const auto& row : rows) {
    std::ostringstream line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line << "  ";
      // setw lasts for one insertion only, so it is set again for each cell.
      line << (c == kStarsColumn ? std::left : std::right) << std::setw(static_cast<int>(widths[c]))
           << row[c];
    }
    out << line.str() << "\n";
  }
}

}  // namespace Brixel::App
