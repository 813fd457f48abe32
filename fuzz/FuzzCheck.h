// What every fuzz target checks of a message made from its input, and how a broken promise is reported.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace BrixelFuzz {

// A broken promise is a finding: libFuzzer keeps the input that caused it.
[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

inline void Check(bool holds, const char* promise) {
  if (!holds) Broken(promise);
}

// A message about outside input is short and holds no byte that could drive a terminal.
inline void CheckMessage(std::string_view message) {
  Check(message.size() <= 2000, "a message quotes its input whole");
  for (unsigned char c : message) Check(c >= 0x20 && c != 0x7F, "a message holds a control byte");
  for (std::size_t i = 0; i + 1 < message.size(); ++i)
    Check(!(static_cast<unsigned char>(message[i]) == 0xC2 &&
            static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(message[i + 1]) <= 0x9F),
          "a message holds a C1 control");
}

}  // namespace BrixelFuzz
