// OpenSSL (libcrypto EVP) implementation of the standard algorithms.
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace Brixel::Engine {
namespace {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

int CheckedLength(std::size_t size) {
  // The EVP calls take int lengths; saved values are tiny, so this only guards against misuse.
  if (size > static_cast<std::size_t>(INT_MAX / 2)) throw std::length_error("Crypto: input too large");
  return static_cast<int>(size);
}

std::string DigestHex(std::string_view data, const EVP_MD* md) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr) != 1)
    throw std::runtime_error("Crypto: digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

CipherCtx NewCipher(std::span<const std::uint8_t> key, bool encrypt) {
  if (key.size() != Crypto::kAesKeySize)
    throw std::invalid_argument("Crypto: an AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("Crypto: cannot create a cipher context");
  // Padding is PKCS#7 by default for block ciphers; ECB takes no initialisation vector.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
    throw std::runtime_error("Crypto: cannot initialise AES-256-ECB");
  return ctx;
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
  return DigestHex(data, EVP_sha1());
}

std::string Crypto::Md5Hex(std::string_view data) {
  return DigestHex(data, EVP_md5());
}

Bytes Crypto::Aes256EcbEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain) {
  CipherCtx ctx = NewCipher(key, true);
  Bytes out(plain.size() + kAesBlockSize);
  int written = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(), CheckedLength(plain.size())) != 1)
    throw std::runtime_error("Crypto: AES encryption failed");
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
    throw std::runtime_error("Crypto: AES encryption failed");
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::optional<Bytes> Crypto::Aes256EcbDecrypt(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> cipher) {
  CipherCtx ctx = NewCipher(key, false);
  if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
  Bytes out(cipher.size() + kAesBlockSize);
  int written = 0;
  if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipher.data(), CheckedLength(cipher.size())) != 1)
    return std::nullopt;
  int tail = 0;
  // Fails when the last block does not end in valid PKCS#7 padding.
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::string Crypto::Base64Encode(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  const int length = CheckedLength(data.size());
  std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock writes a final NUL
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), length);
  if (written < 0) throw std::runtime_error("Crypto: Base64 encoding failed");
  text.resize(static_cast<std::size_t>(written));
  return text;
}

std::optional<Bytes> Crypto::Base64Decode(std::string_view text) {
  if (text.empty()) return Bytes{};
  if (text.size() % 4 != 0) return std::nullopt;
  // EVP_DecodeBlock is lenient (it skips whitespace and treats padding loosely), so check strictly first.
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
  Bytes out(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      CheckedLength(text.size()));
  if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
  out.resize(out.size() - padding);  // EVP_DecodeBlock counts the padding as zero bytes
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
