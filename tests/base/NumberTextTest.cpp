// Numbers as text: the browser build's equivalent must write and read exactly what the standard library does.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/NumberText.h"
#include "base/Random.h"

namespace Brixel::Engine {
namespace {

// Without a format or a precision, to_chars writes the shortest text that reads back as the same
// value. It adds no terminating zero, so the string is built from the end pointer it returns.
std::string ToChars(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Floats need their own overload: widened to double, 0.1f would be written as 0.10000000149011612
// instead of 0.1.
std::string ToChars(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(NumberTextTest, PortableTextIsTheStandardLibrarysShortestText) {
  // The edges include the sign of negative zero, the switch between plain and exponent form (1e5
  // is written 1e+05, one character shorter than 100000), the smallest subnormal, and
  // 9007199254740993, which a double can only hold as 9007199254740992.
  const double edges[] = {0.0,
                          -0.0,
                          1.0,
                          320.0,
                          0.1,
                          1.0 / 3,
                          1e5,
                          1e-4,
                          1e-5,
                          123456789.0,
                          1e21,
                          1e22,
                          5e-324,
                          2.5e-300,
                          -7.25,
                          1e16,
                          9007199254740993.0,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min()};
  for (double value : edges) EXPECT_EQ(Portable::ShortestText(value), ToChars(value)) << value;
  const float floats[] = {0.1f,
                          320.0f,
                          1e-7f,
                          0.5f,
                          16777217.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()};
  for (float value : floats) EXPECT_EQ(Portable::ShortestText(value), ToChars(value)) << value;
  // Values of every magnitude, as saved settings and log lines hold them.
  Random random(7);
  for (int i = 0; i < 2000; ++i) {
    // Full 53-bit mantissas, so that the shortest text needs up to 17 digits.
    const double mantissa =
        (static_cast<double>(random.Next()) * 4294967296.0 + random.Next()) / 18446744073709551616.0;
    // Odd rounds are positive and even ones negative, scaled by a power of two between -60 and 60.
    // That stays within the range of a float, so the cast below rounds but does not overflow.
    const double value = std::ldexp(i % 2 ? mantissa : -mantissa, random.Range(-60, 60));
    EXPECT_EQ(Portable::ShortestText(value), ToChars(value)) << value;
    EXPECT_EQ(Portable::ShortestText(static_cast<float>(value)), ToChars(static_cast<float>(value))) << value;
  }
}

// An empty optional means the text is refused. A reader that stops at the first character it
// cannot use would take "1.5abc" as 1.5 and "0x10" as 0; here the number must fill the whole text,
// with no space or plus sign around it.
TEST(NumberTextTest, ReadingTakesOnlyAWholeNumberText) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"0.5", 0.5},          {"-2", -2.0},           {"1e-05", 1e-5},
      {"", std::nullopt},    {" 1", std::nullopt},   {"+1", std::nullopt},
      {"1 ", std::nullopt},  {"0x10", std::nullopt}, {"1.5abc", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both readers are held to the same table, so neither can accept a text that the other
    // refuses.
    EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
    EXPECT_EQ(Portable::ParseDouble(c.text), c.value) << c.text;
  }
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
}

}  // namespace
}  // namespace Brixel::Engine
