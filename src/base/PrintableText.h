// Text from outside (a file, a script, an argument) made safe to show in a message on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Brixel::Engine {

// Control characters (C0, DEL and the C1 range), the bidirectional overrides and bytes that are not UTF-8
// are written as escapes (\n, \t, \x1b, \u009b, \u202e), so that what is shown cannot drive the terminal
// or reorder a line. Everything else is kept, backslashes and quotes included, so printable text comes
// back unchanged. Beyond maxBytes of output the text is cut at a character and "..." follows.
std::string PrintableText(std::string_view text, std::size_t maxBytes = 200);

// The same, between double quotes, with quotes and backslashes inside escaped as in JSON.
std::string QuotedText(std::string_view text, std::size_t maxBytes = 60);

}  // namespace Brixel::Engine
