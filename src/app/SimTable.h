// The table a sim run prints: a row per level, its columns as wide as their widest cell.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <vector>

namespace Brixel::App {

// One row per level of the report, under a header; plays per second as a last column when given (a merge
// has none). Columns are as wide as their widest cell and two spaces apart, so that no figure, however large,
// runs into the next.
void PrintTable(std::ostream& out, const nlohmann::ordered_json& report,
                const std::vector<double>& playsPerSecond);

}  // namespace Brixel::App
