// The cryptographic primitives from OpenSSL's libcrypto (EVP).
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <stdexcept>

#include "platform/crypto/CryptoLibrary.h"

namespace Brixel::Engine::CryptoLibrary {
namespace {

// Frees the context on every way out of AesEcbBlocks, the throws included.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The limit of half of INT_MAX also leaves room for Base64 text, a third longer than its data, to
// be counted in an int.
int CheckedLength(std::size_t size) {
  // The EVP calls take int lengths; saved values are tiny, so this only guards against misuse.
  if (size > static_cast<std::size_t>(INT_MAX / 2)) throw std::length_error("Crypto: input too large");
  return static_cast<int>(size);
}

// Writes the high half of each byte first, so the byte 0xAF becomes "af". EVP_Digest sets the
// length: 20 bytes for SHA-1 give 40 digits, 16 for MD5 give 32.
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

}  // namespace

std::string Sha1Hex(std::string_view data) {
  return DigestHex(data, EVP_sha1());
}

std::string Md5Hex(std::string_view data) {
  return DigestHex(data, EVP_md5());
}

Bytes AesEcbBlocks(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("Crypto: cannot create a cipher context");
  // ECB takes no initialisation vector; the caller pads.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    throw std::runtime_error("Crypto: cannot initialise AES-256-ECB");
  Bytes out(data.size());
  int written = 0, tail = 0;
  // With padding off, the update handles all the whole blocks and the final call adds no bytes; it
  // fails if the data ended in a partial block.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), CheckedLength(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
    throw std::runtime_error("Crypto: AES-256-ECB failed");
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> data) {
  // Each group of up to 3 bytes becomes 4 characters: 4 bytes make 2 groups, so 8 characters and
  // the NUL. The count returned leaves out the NUL, and the resize drops it.
  std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock writes a final NUL
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), CheckedLength(data.size()));
  if (written < 0) throw std::runtime_error("Crypto: Base64 encoding failed");
  text.resize(static_cast<std::size_t>(written));
  return text;
}

Bytes Base64Decode(std::string_view text) {
  // The buffer needs room for the padding's zero bytes too: "TQ==" decodes to 3 bytes, and taking
  // off its padding of 2 leaves 1.
  Bytes out(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      CheckedLength(text.size()));
  // An empty result reports the failure: Crypto::Base64Decode expects at least one byte here, so
  // its size check turns this into nullopt.
  if (written < 0) return {};
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(static_cast<std::size_t>(written) -
             padding);  // EVP_DecodeBlock counts the padding as zero bytes
  return out;
}

}  // namespace Brixel::Engine::CryptoLibrary
