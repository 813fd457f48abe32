// brixel check: every level file and the configuration against the file format's rules and the design
// rules a loaded level can still break.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

namespace Brixel::App {

struct CheckOptions {
  // Level files and configuration files; empty: every shipped level and the shipped configuration.
  std::vector<std::string> files;
};

void AddCheckOptions(CLI::App& check, CheckOptions& options);
// Exit status: 0 every file passes, 1 one line per problem on out.
int RunCheck(const CheckOptions& options, std::ostream& out);

}  // namespace Brixel::App
