/*
 * Turns floating-point numbers into their shortest round-trip text and reads such text back. The
 * public functions go through Shortest and Parse, which pick at compile time between the standard
 * library's conversions and templates built on snprintf, strtof and strtod. The functions in the
 * Portable namespace call those templates directly, whatever the toolchain offers. Both paths
 * treat reading as all or nothing: one unread character at the end gives no number.
 */
#include "base/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace Brixel::Engine {
namespace {

#if defined(__cpp_lib_to_chars)
template <typename T>
std::string LibraryShortest(T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

template <typename T>
std::optional<T> LibraryParse(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}
#endif

template <typename T>
T Read(const char* text, char** end) {
  // A float is read by strtof directly, because strtod followed by narrowing rounds twice and can
  // land on a neighbouring float.
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(text, end);
  else
    return std::strtod(text, end);
}

// As to_chars does: the fewest significant digits that read back as the same number, written plainly or in
// scientific notation, whichever is shorter (plainly when both are as long).
template <typename T>
std::string PortableShortest(T value) {
  char scientific[64];
  // Seventeen significant digits identify any finite double, so the loop finds a match by then.
  // NaN never equals itself, so it runs through all rounds.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (Read<T>(scientific, nullptr) == value) break;
  }
  // to_chars writes the exponent with at least two digits and no '+', e.g. "1e+20" and "1e-05".
  std::string result = scientific;
  // "inf" and "nan" have no exponent and stay as printed.
  if (const auto e = result.find('e'); e != std::string::npos) {
    std::string mantissa = result.substr(0, e), exponent = result.substr(e + 1);
    const bool negative = exponent.front() == '-';
    exponent.erase(0, 1);
    while (exponent.size() > 2 && exponent.front() == '0') exponent.erase(0, 1);
    result = mantissa + "e" + (negative ? "-" : "+") + exponent;
  }
  char plain[400];
  for (int decimals = 0; decimals <= 340; ++decimals) {
    std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
    if (Read<T>(plain, nullptr) == value) break;
  }
  // 100000 is six characters against five for 1e+05, so scientific wins; 10000 ties with 1e+04 and
  // stays plain.
  return std::string(plain).size() <= result.size() ? std::string(plain) : result;
}

template <typename T>
std::optional<T> PortableParse(std::string_view text) {
  // What from_chars refuses: an empty text, leading space or '+', and hexadecimal.
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.find_first_of("xX\t\n") != text.npos)
    return std::nullopt;
  // strtof and strtod need a terminating null, which a string_view does not promise.
  const std::string terminated(text);
  char* end = nullptr;
  const T value = Read<T>(terminated.c_str(), &end);
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  return value;
}

template <typename T>
std::string Shortest(T value) {
#if defined(__cpp_lib_to_chars)
  return LibraryShortest(value);
#else
  return PortableShortest(value);
#endif
}

template <typename T>
std::optional<T> Parse(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  return LibraryParse<T>(text);
#else
  return PortableParse<T>(text);
#endif
}

}  // namespace

std::string ShortestText(double value) {
  return Shortest(value);
}
// Kept apart from the double overload: 0.1f gives 0.1 here, but widened to double it would need
// 0.10000000149011612.
std::string ShortestText(float value) {
  return Shortest(value);
}
std::optional<double> ParseDouble(std::string_view text) {
  return Parse<double>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
  return Parse<float>(text);
}

namespace Portable {
std::string ShortestText(double value) {
  return PortableShortest(value);
}
std::string ShortestText(float value) {
  return PortableShortest(value);
}
std::optional<double> ParseDouble(std::string_view text) {
  return PortableParse<double>(text);
}
}  // namespace Portable

}  // namespace Brixel::Engine
