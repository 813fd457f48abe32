// Runs the brixel program itself with arguments and collects its exit status and output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace BrixelTest {

struct Outcome {
  int status;
  std::string output;
};

// Standard error is merged into the output.
inline Outcome RunBrixel(const std::string& arguments, const std::string& environment = "") {
  std::string command = environment + " " + std::string(BRIXEL_BINARY) + " " + arguments + " 2>&1";
  Outcome run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace BrixelTest
