// Standard algorithms for saved data: SHA-1, MD5, AES-256-ECB with PKCS#7, Base64 and a UTF-8 check.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Brixel::Engine {

using Bytes = std::vector<std::uint8_t>;

// Stateless; every operation is safe to call from any thread. The OpenSSL details stay in the .cpp so that
// game code never sees them.
//
// Failure reporting: malformed input (cipher text of the wrong length, bad PKCS#7 padding, text that is not
// strict Base64) is an expected outcome and comes back as std::nullopt. A key that is not 32 bytes is a
// programming error and throws std::invalid_argument. A failure inside the library itself (out of memory)
// throws std::runtime_error.
class Crypto {
 public:
  static constexpr std::size_t kAesKeySize = 32;
  static constexpr std::size_t kAesBlockSize = 16;

  // Lowercase hexadecimal digest of the bytes, two digits per byte, first byte first.
  static std::string Sha1Hex(std::string_view data);
  static std::string Md5Hex(std::string_view data);

  // AES with a 256-bit key, ECB mode, PKCS#7 padding. The cipher text of n bytes is 16 * (n / 16 + 1) bytes.
  static Bytes Aes256EcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain);
  // Null when the length is zero or not a multiple of the block size, or when the padding is wrong.
  static std::optional<Bytes> Aes256EcbDecrypt(std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> cipher);

  // Standard alphabet with '=' padding, no line breaks.
  static std::string Base64Encode(std::span<const std::uint8_t> data);
  // Strict: the length is a multiple of 4, only the standard alphabet, '=' only as one or two final
  // characters, and the unused bits before the padding are zero. No whitespace is accepted.
  static std::optional<Bytes> Base64Decode(std::string_view text);

  // Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
  static bool IsValidUtf8(std::string_view text);

  static std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  static std::string ToText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

}  // namespace Brixel::Engine
