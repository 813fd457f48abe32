// Saved-progress hashing and encryption on top of the platform's standard algorithms.
#include "progress/Cryptor.h"

#include "platform/crypto/Crypto.h"

using Brixel::Engine::Crypto;

std::string Cryptor::Hash(std::string_view value) {
  return GetSha1Hash(value);
}

std::string Cryptor::GetSha1Hash(std::string_view strToEncrypt) {
  return Crypto::Sha1Hex(strToEncrypt);
}

std::string Cryptor::Encrypt(std::string_view value) {
  // PKCS#7 padding would turn an empty text into a full 16-byte cipher block, so the empty text is
  // passed through unencrypted; Decrypt has the matching test, and the two must change together.
  if (value.empty()) return {};
  return GetEncryptedString(value);
}

std::string Cryptor::Decrypt(std::string_view value) {
  if (value.empty()) return {};
  return GetDecryptedString(value);
}

std::string Cryptor::GetEncryptedString(std::string_view toEncrypt) {
  // Checked before encrypting because GetDecryptedString rejects anything that is not UTF-8: other
  // bytes would encrypt without complaint and then fail on every later read.
  if (!Crypto::IsValidUtf8(toEncrypt))
    throw std::invalid_argument("Cryptor: the text to encrypt is not UTF-8");
  const std::string& key = SecretsConfig::Current().encryptionKey;
  return Crypto::Base64Encode(Crypto::Aes256EcbEncrypt(Crypto::AsBytes(key), Crypto::AsBytes(toEncrypt)));
}

std::string Cryptor::GetDecryptedString(std::string_view toDecrypt) {
  const auto cipher = Crypto::Base64Decode(toDecrypt);
  if (!cipher) throw CryptorError("Cryptor: the stored value is not Base64");
  const std::string& key = SecretsConfig::Current().encryptionKey;
  const auto plain = Crypto::Aes256EcbDecrypt(Crypto::AsBytes(key), *cipher);
  if (!plain) throw CryptorError("Cryptor: the stored value does not decrypt (wrong length or padding)");
  std::string text = Crypto::ToText(*plain);
  // Under a different key the padding can still come out valid by chance, so this test also
  // catches garbage that got past the decryption.
  if (!Crypto::IsValidUtf8(text)) throw CryptorError("Cryptor: the decrypted value is not UTF-8");
  return text;
}
