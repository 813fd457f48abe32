// The salts and AES key of saved progress: built-in values, overridable once at start-up.
#pragma once

#include <string>
#include <string_view>

// The defaults are part of the saved-progress format: changing one makes every player's progress
// unreadable, so they are fixed for the life of the product. A build or a test may run with others
// through the environment (BRIXEL_STRING_SALT, BRIXEL_INT_SALT, BRIXEL_FLOAT_SALT, BRIXEL_BOOL_SALT,
// BRIXEL_ENCRYPTION_KEY), read once on first use. Secret values are never written to the log.
struct SecretsConfig {
  static constexpr std::string_view kDefaultStringSalt = "w0TCKuaI";
  static constexpr std::string_view kDefaultIntSalt = "Jc6vgW2I";
  static constexpr std::string_view kDefaultFloatSalt = "koO17tAj";
  static constexpr std::string_view kDefaultBoolSalt = "n6OVWHXo";
  static constexpr std::string_view kDefaultEncryptionKey = "8tss4qgi3fzkkswl5x05ikpj7gig1qs8";

  std::string stringSalt{kDefaultStringSalt};
  std::string intSalt{kDefaultIntSalt};
  std::string floatSalt{kDefaultFloatSalt};
  std::string boolSalt{kDefaultBoolSalt};
  std::string encryptionKey{kDefaultEncryptionKey};

  // 8 ASCII letters and digits.
  static bool IsValidSalt(std::string_view salt);
  // 32 ASCII lowercase letters and digits (its bytes are the 32-byte AES key).
  static bool IsValidEncryptionKey(std::string_view key);

  // Empty when every value has its form and the four salts differ; otherwise what is wrong, naming the
  // field but never its value.
  std::string Problem() const;

  // The defaults with every valid override from the environment applied. An override that is malformed,
  // or that would make two salts equal, is refused with a warning and the default is kept.
  static SecretsConfig FromEnvironment();

  // The values in use: FromEnvironment() on first use, or what SetCurrent installed.
  static const SecretsConfig& Current();
  // For tests and tools. Throws std::invalid_argument (with Problem()) when the values are not usable.
  static void SetCurrent(const SecretsConfig& config);
};
