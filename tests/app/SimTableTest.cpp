// The sim's table keeps its columns apart whatever the size of the figures.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/SimTable.h"

namespace {

// A newline at the end of the text gives no extra empty line, so the count below is that of the
// printed rows.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cells of a line: what stands between runs of two or more spaces.
std::vector<std::string> Cells(const std::string& line) {
  // The index -1 asks for the pieces between the matches. Padding at the start of a line gives an
  // empty first piece, which is dropped; a single space stays inside its cell.
  static const std::regex gap(" {2,}");
  std::vector<std::string> cells;
  for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it)
    if (!it->str().empty()) cells.push_back(*it);
  return cells;
}

TEST(SimTable, LargeFiguresStayInTheirColumns) {
  const auto report = nlohmann::ordered_json::parse(R"({"levels": [
      {"level": 1, "plays": 40, "wins": 20, "passRate": 0.5, "passRateLow": 0.35, "passRateHigh": 0.65,
       "stars": [20, 10, 5, 5], "scoreP50": 1450, "best5Mean": 1875.0},
      {"level": 2147483647, "plays": 10000000, "wins": 10000000, "passRate": 1.0, "passRateLow": 0.99,
       "passRateHigh": 1.0, "stars": [2500000, 2500000, 2500000, 2500000], "scoreP50": 2147483647,
       "best5Mean": 2147483647.0}]})");
  // One run has a rate for each level and one has none; the rates add a ninth column to the eight.
  for (const std::vector<double>& rates : {std::vector<double>{120000, 9876543210}, std::vector<double>{}}) {
    std::ostringstream out;
    Brixel::App::PrintTable(out, report, rates);
    const auto lines = Lines(out.str());
    // The header and one row for each of the two levels.
    ASSERT_EQ(lines.size(), 3u) << out.str();
    const size_t columns = rates.empty() ? 8 : 9;
    for (const std::string& line : lines) {
      EXPECT_EQ(Cells(line).size(), columns) << out.str();
      EXPECT_EQ(line.size(), lines.front().size()) << "every row as wide as the header\n" << out.str();
    }
    // Cells count from 0, and lines[2] is the second level, whose score is the largest 32-bit int.
    EXPECT_EQ(Cells(lines[2])[5], "2500000/2500000/2500000/2500000");
    EXPECT_EQ(Cells(lines[2])[6], "2147483647");
  }
}

}  // namespace
