// The cryptographic primitives in the browser: the page's CryptoJS library, whose results match OpenSSL's.
// The browser's own crypto has no synchronous digest or ECB mode, which the saved settings need.
#include <emscripten.h>

#include <stdexcept>

#include "platform/crypto/CryptoLibrary.h"

// clang-format off
EM_JS(int, brixel_crypto_available, (), {
  return typeof CryptoJS === 'object' && CryptoJS.AES && CryptoJS.SHA1 && CryptoJS.MD5 ? 1 : 0;
});

// Digest 0 is SHA-1, 1 is MD5; `out` takes the lowercase hexadecimal text and its final NUL.
EM_JS(void, brixel_crypto_digest, (int which, const unsigned char* data, int length, char* out, int outSize), {
  var words = CryptoJS.lib.WordArray.create(HEAPU8.slice(data, data + length));
  var hex = (which === 0 ? CryptoJS.SHA1(words) : CryptoJS.MD5(words)).toString(CryptoJS.enc.Hex);
  stringToUTF8(hex, out, outSize);
});

// AES-256-ECB over whole blocks, no padding: `out` takes as many bytes as `data` has.
EM_JS(void, brixel_crypto_aes, (int encrypt, const unsigned char* key, const unsigned char* data, int length,
                                unsigned char* out), {
  var keyWords = CryptoJS.lib.WordArray.create(HEAPU8.slice(key, key + 32));
  var dataWords = CryptoJS.lib.WordArray.create(HEAPU8.slice(data, data + length));
  var options = {mode: CryptoJS.mode.ECB, padding: CryptoJS.pad.NoPadding};
  var result = encrypt
      ? CryptoJS.AES.encrypt(dataWords, keyWords, options).ciphertext
      : CryptoJS.AES.decrypt(CryptoJS.lib.CipherParams.create({ciphertext: dataWords}), keyWords, options);
  for (var i = 0; i < length; i++) HEAPU8[out + i] = (result.words[i >>> 2] >>> (24 - (i % 4) * 8)) & 0xff;
});

EM_JS(void, brixel_crypto_base64_encode, (const unsigned char* data, int length, char* out, int outSize), {
  var words = CryptoJS.lib.WordArray.create(HEAPU8.slice(data, data + length));
  stringToUTF8(CryptoJS.enc.Base64.stringify(words), out, outSize);
});

// Returns the number of bytes written to `out` (at most `outSize`).
EM_JS(int, brixel_crypto_base64_decode, (const char* text, unsigned char* out, int outSize), {
  var words = CryptoJS.enc.Base64.parse(UTF8ToString(text));
  var n = Math.min(words.sigBytes, outSize);
  for (var i = 0; i < n; i++) HEAPU8[out + i] = (words.words[i >>> 2] >>> (24 - (i % 4) * 8)) & 0xff;
  return n;
});
// clang-format on

namespace Brixel::Engine::CryptoLibrary {
namespace {

void RequireLibrary() {
  if (!brixel_crypto_available()) throw std::runtime_error("Crypto: the page has not loaded CryptoJS");
}

int Length(std::size_t size) {
  // Saved values are tiny; this only guards the conversion to the page's numbers.
  if (size > (1u << 30)) throw std::length_error("Crypto: input too large");
  return static_cast<int>(size);
}

std::string Digest(int which, std::string_view data, std::size_t hexDigits) {
  RequireLibrary();
  std::string hex(hexDigits + 1, '\0');
  brixel_crypto_digest(which, reinterpret_cast<const unsigned char*>(data.data()), Length(data.size()),
                       hex.data(), Length(hex.size()));
  hex.resize(hexDigits);
  return hex;
}

}  // namespace

std::string Sha1Hex(std::string_view data) {
  return Digest(0, data, 40);
}

std::string Md5Hex(std::string_view data) {
  return Digest(1, data, 32);
}

Bytes AesEcbBlocks(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, bool encrypt) {
  RequireLibrary();
  Bytes out(data.size());
  brixel_crypto_aes(encrypt ? 1 : 0, key.data(), data.data(), Length(data.size()), out.data());
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> data) {
  RequireLibrary();
  std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
  brixel_crypto_base64_encode(data.data(), Length(data.size()), text.data(), Length(text.size()));
  text.resize(text.size() - 1);
  return text;
}

Bytes Base64Decode(std::string_view text) {
  RequireLibrary();
  const std::string terminated(text);
  Bytes out(text.size() / 4 * 3);
  const int written = brixel_crypto_base64_decode(terminated.c_str(), out.data(), Length(out.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace Brixel::Engine::CryptoLibrary
