// The standard algorithms around the cryptographic library: argument checks, PKCS#7 padding, strict Base64
// and UTF-8 checks. The library's primitives come from the build's CryptoLibrary (OpenSSL on the desktop, the
// page's JavaScript library in the browser).
#include "platform/crypto/Crypto.h"

#include <stdexcept>

#include "platform/crypto/CryptoLibrary.h"

namespace Brixel::Engine {
namespace {

void CheckKey(std::span<const std::uint8_t> key) {
  if (key.size() != Crypto::kAesKeySize)
    throw std::invalid_argument("Crypto: an AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Crypto::Sha1Hex(std::string_view data) {
  return CryptoLibrary::Sha1Hex(data);
}

std::string Crypto::Md5Hex(std::string_view data) {
  return CryptoLibrary::Md5Hex(data);
}

Bytes Crypto::Aes256EcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain) {
  CheckKey(key);
  // PKCS#7: always 1 to 16 bytes of padding, each holding the padding's length.
  const std::size_t padding = kAesBlockSize - plain.size() % kAesBlockSize;
  Bytes padded(plain.begin(), plain.end());
  padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
  return CryptoLibrary::AesEcbBlocks(key, padded, /*encrypt=*/true);
}

std::optional<Bytes> Crypto::Aes256EcbDecrypt(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> cipher) {
  CheckKey(key);
  if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
  Bytes plain = CryptoLibrary::AesEcbBlocks(key, cipher, /*encrypt=*/false);
  const std::size_t padding = plain.back();
  if (padding < 1 || padding > kAesBlockSize) return std::nullopt;
  for (std::size_t i = plain.size() - padding; i < plain.size(); ++i)
    if (plain[i] != padding) return std::nullopt;
  plain.resize(plain.size() - padding);
  return plain;
}

std::string Crypto::Base64Encode(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  return CryptoLibrary::Base64Encode(data);
}

std::optional<Bytes> Crypto::Base64Decode(std::string_view text) {
  if (text.empty()) return Bytes{};
  if (text.size() % 4 != 0) return std::nullopt;
  // Libraries' decoders are lenient (they skip whitespace and treat padding loosely), so check strictly
  // first.
  std::size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t dataChars = text.size() - padding;
  for (std::size_t i = 0; i < dataChars; ++i)
    if (Base64Value(text[i]) < 0) return std::nullopt;
  // The bits of the last data character that fall into the padding must be zero (canonical form).
  if (padding > 0) {
    const int last = Base64Value(text[dataChars - 1]);
    if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0F) != 0)) return std::nullopt;
  }
  Bytes out = CryptoLibrary::Base64Decode(text);
  if (out.size() != text.size() / 4 * 3 - padding) return std::nullopt;
  return out;
}

bool Crypto::IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint32_t codePoint;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      codePoint = c & 0x07;
    } else {
      return false;
    }
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kMinimum[length] || codePoint > 0x10FFFF) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace Brixel::Engine
