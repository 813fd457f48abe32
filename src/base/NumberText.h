// Floating-point numbers as text: the shortest text that reads back as the same number, and a strict reading
// of the whole text. std::to_chars and std::from_chars do it where the standard library has them for floating
// point; the browser's toolchain does not, and gets an equivalent that reads back the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brixel::Engine {

std::string ShortestText(double value);
std::string ShortestText(float value);
// The number a whole text is (no space, no '+', no hexadecimal); none otherwise.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// The equivalent built from the C library, which the browser build uses; here so that tests can hold it to
// the standard library's results.
namespace Portable {
std::string ShortestText(double value);
std::string ShortestText(float value);
std::optional<double> ParseDouble(std::string_view text);
}  // namespace Portable

}  // namespace Brixel::Engine
