// The primitives that the build's cryptographic library supplies to Crypto; game code uses Crypto.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"

namespace Brixel::Engine::CryptoLibrary {

// Lowercase hexadecimal digests.
std::string Sha1Hex(std::string_view data);
std::string Md5Hex(std::string_view data);
// AES-256 in ECB mode over whole blocks, without padding: the key is 32 bytes and the data a non-empty
// multiple of 16 bytes (Crypto checks both).
Bytes AesEcbBlocks(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, bool encrypt);
// Standard Base64 with '=' padding of non-empty data.
std::string Base64Encode(std::span<const std::uint8_t> data);
// The bytes of text that Crypto has checked to be strict, canonical Base64 (padding not counted).
Bytes Base64Decode(std::string_view text);

}  // namespace Brixel::Engine::CryptoLibrary
