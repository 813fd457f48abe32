// Escaping of outside text for messages.
#include "base/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace Brixel::Engine {
namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the bytes there are not UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, uint32_t& codePoint) {
  // Plain char may be signed, and a lead byte such as 0xE2 would then be negative and pass as
  // ASCII.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  uint32_t value = 0, minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Six bits join per continuation byte: E2 80 AE goes 0x2, 0x80, 0x202E.
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must
  // reach. Surrogates are refused too.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

bool IsBidiControl(uint32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}

std::string Hex(const char* format, uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  return buffer;
}

std::string Escape(std::string_view text, std::size_t maxBytes, bool quoted) {
  std::string out;
  const std::string_view ellipsis = "...";
  for (std::size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    const std::size_t length = DecodeUtf8(text, i, c);
    std::string piece;
    if (length == 0) {
      piece = Hex("\\x%02x", static_cast<unsigned char>(text[i]));
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c == '\r') {
      piece = "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      piece = Hex("\\x%02x", c);
    } else if ((c >= 0x80 && c <= 0x9F) || IsBidiControl(c)) {
      piece = Hex("\\u%04x", c);
    } else if (quoted && (c == '"' || c == '\\')) {
      piece = std::string("\\") + static_cast<char>(c);
    } else {
      piece.assign(text.substr(i, length));
    }
    // Pieces go in whole, so neither an escape nor a multi-byte character is split: with a limit
    // of 3, "ab" and a newline give "ab...", since \n needs two bytes.
    if (out.size() + piece.size() > maxBytes) {
      out += ellipsis;
      return out;
    }
    out += piece;
    // A bad byte advances by one, so a valid character right after it is still decoded.
    i += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t maxBytes) {
  return Escape(text, maxBytes, /*quoted=*/false);
}

// The limit covers the escaped text alone; dots and quotes come on top, so the default 60 can
// return 65 bytes.
std::string QuotedText(std::string_view text, std::size_t maxBytes) {
  return "\"" + Escape(text, maxBytes, /*quoted=*/true) + "\"";
}

}  // namespace Brixel::Engine
