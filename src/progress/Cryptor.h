// Hashing and encryption of saved progress: SHA-1 key names, AES-256-ECB + Base64 values.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "progress/SecretsConfig.h"

// A stored value that cannot be turned back into text: not Base64, wrong cipher length, wrong padding, or
// bytes that are not UTF-8.
class CryptorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stateless. The key in use is SecretsConfig::Current().encryptionKey; ENCRYPTION_KEY is its built-in value.
// An absent text is the empty text here.
class Cryptor {
 public:
  static constexpr std::string_view ENCRYPTION_KEY = SecretsConfig::kDefaultEncryptionKey;

  static std::string Hash(std::string_view value);
  // 40 lowercase hexadecimal digits of the SHA-1 of the text's UTF-8 bytes.
  static std::string GetSha1Hash(std::string_view strToEncrypt);

  // "" for "", otherwise GetEncryptedString.
  static std::string Encrypt(std::string_view value);
  // "" for "", otherwise GetDecryptedString; throws CryptorError.
  static std::string Decrypt(std::string_view value);

  // Base64(AES-256-ECB-PKCS#7(UTF-8 bytes)). Throws std::invalid_argument when the text is not UTF-8.
  static std::string GetEncryptedString(std::string_view toEncrypt);
  // The inverse; throws CryptorError when the text does not decode, decrypt or form UTF-8.
  static std::string GetDecryptedString(std::string_view toDecrypt);
};
