// The secure preference layer: typed values under salted, hashed keys, encrypted in the platform store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "progress/SecretsConfig.h"

// Stateless; every call goes to Brixel::Engine::KeyValueStore::Current(), re-derives the key and runs the
// cipher, so nothing is cached. The salts in use are SecretsConfig::Current(); the constants below are
// their built-in values.
//
// Typed reads never fail: a missing entry, or one that does not decode, decrypt or parse, reads as the
// default and stays in the store until it is overwritten. SecureGetString is the exception: it throws
// CryptorError for a corrupt entry.
class SPrefs {
 public:
  static constexpr std::string_view STRING_SALT = SecretsConfig::kDefaultStringSalt;
  static constexpr std::string_view INT_SALT = SecretsConfig::kDefaultIntSalt;
  static constexpr std::string_view FLOAT_SALT = SecretsConfig::kDefaultFloatSalt;
  static constexpr std::string_view BOOL_SALT = SecretsConfig::kDefaultBoolSalt;

  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue);

  // Decimal text, with a minus sign when negative.
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue);
  // The whole text must be a decimal integer within 32 bits; anything else reads as the default.
  static int GetIntCustomSalt(std::string_view salt, std::string_view key, int defaultValue);
  // The same read, telling a missing or unreadable entry (nullopt) apart from a stored value.
  static std::optional<int> TryGetInt(std::string_view key);

  // Shortest locale-independent text that reads back as the same float ("0.1", "-2.5e-08", "inf").
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key);
  static float GetFloat(std::string_view key, float defaultValue);

  // Stored as the integer 1 or 0 under the boolean salt; any non-zero integer reads as true.
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key);
  static bool GetBool(std::string_view key, bool defaultValue);

  // Whether any of the four typed entries exists, and removing all four.
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // SetString for a value that is written again soon: the platform store may keep it in memory until its
  // next write or Flush (KeyValueStore::SetDeferred).
  static void SetStringDeferred(std::string_view key, std::string_view value);
  // Writes what the platform store holds only in memory; nothing when there is nothing.
  static void Flush();

  // When most of the store's values (and at least three) do not decrypt with the key in use, it was written
  // with another key: read as it is, it would show a fresh game, and later writes would mix the two keys.
  // It is set aside instead (KeyValueStore::SetAside), and the store starts empty.
  static void SetAsideIfWrittenWithAnotherKey();

  // The same encryption under the unsalted hash of the key.
  static void SecureSetString(std::string_view key, std::string_view value);
  // "" when missing; throws CryptorError when the entry does not decode or decrypt.
  static std::string SecureGetString(std::string_view key);
  static bool SecureHasKey(std::string_view key);
  static void SecureDeleteKey(std::string_view key);
};
