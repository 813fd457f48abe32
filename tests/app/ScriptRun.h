// Runs a `brixel script` in the test's process and collects its exit status, its states and its errors.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Commands.h"

namespace BrixelTest {

struct ScriptOutcome {
  int status = -1;
  std::vector<nlohmann::json> states;  // every line the run printed
  std::string err;
};

inline ScriptOutcome RunScriptText(const Brixel::App::ScriptOptions& options, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  ScriptOutcome run;
  run.status = Brixel::App::RunScript(options, in, out, err);
  run.err = err.str();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) run.states.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace BrixelTest
