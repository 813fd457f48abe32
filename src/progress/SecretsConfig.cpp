// Validation and environment overrides of the saved-progress secrets.
#include "progress/SecretsConfig.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/engine/Log.h"

namespace {

// The fixed ranges do not depend on the locale, as isalnum would, and bytes outside ASCII fail
// them whether char is signed or not.
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsAsciiLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsAsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// The slot stays empty until Current or SetCurrent first fills it. Being a function-local static,
// it is created on first use, whatever the order in which other static objects start up.
std::optional<SecretsConfig>& CurrentSlot() {
  static std::optional<SecretsConfig> current;
  return current;
}

}  // namespace

bool SecretsConfig::IsValidSalt(std::string_view salt) {
  if (salt.size() != 8) return false;
  for (char c : salt)
    if (!IsAsciiDigit(c) && !IsAsciiLower(c) && !IsAsciiUpper(c)) return false;
  return true;
}

bool SecretsConfig::IsValidEncryptionKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!IsAsciiDigit(c) && !IsAsciiLower(c)) return false;
  return true;
}

// Reports the first broken rule, or an empty text when the configuration is valid. The text names
// fields but never includes their values, so it can go into a log or an exception.
std::string SecretsConfig::Problem() const {
  const std::pair<const char*, const std::string*> salts[] = {
      {"stringSalt", &stringSalt}, {"intSalt", &intSalt}, {"floatSalt", &floatSalt}, {"boolSalt", &boolSalt}};
  for (const auto& [name, value] : salts)
    if (!IsValidSalt(*value)) return std::string(name) + " must be 8 ASCII letters and digits";
  // Each of the six pairs is compared once. With two equal salts, an integer and a boolean saved
  // under the same key, for instance, would share one stored entry and overwrite each other.
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j)
      if (*salts[i].second == *salts[j].second)
        return std::string(salts[i].first) + " and " + salts[j].first + " must differ";
  if (!IsValidEncryptionKey(encryptionKey))
    return "encryptionKey must be 32 ASCII lowercase letters and digits";
  return {};
}

SecretsConfig SecretsConfig::FromEnvironment() {
  SecretsConfig config;
  struct Override {
    const char* variable;
    std::string SecretsConfig::*field;
    bool isKey;
  };
  static constexpr Override kOverrides[] = {
      {"BRIXEL_STRING_SALT", &SecretsConfig::stringSalt, false},
      {"BRIXEL_INT_SALT", &SecretsConfig::intSalt, false},
      {"BRIXEL_FLOAT_SALT", &SecretsConfig::floatSalt, false},
      {"BRIXEL_BOOL_SALT", &SecretsConfig::boolSalt, false},
      {"BRIXEL_ENCRYPTION_KEY", &SecretsConfig::encryptionKey, true},
  };
  for (const Override& o : kOverrides) {
    const char* value = std::getenv(o.variable);
    if (value == nullptr || *value == '\0') continue;
    // Each override is tried on a copy that already holds the ones accepted before it, so a
    // refused value is dropped without losing the others. The order matters: an integer salt equal
    // to the string salt in effect at that point is refused.
    SecretsConfig candidate = config;
    candidate.*o.field = value;
    const std::string problem = candidate.Problem();
    if (problem.empty()) {
      config = std::move(candidate);
    } else {
      // The refused value is a secret too, so only its variable is named.
      Brixel::Engine::Log::Warning(std::string(o.variable) + " is refused (" + problem + "); the built-in " +
                                   (o.isKey ? "key" : "salt") + " is kept");
    }
  }
  return config;
}

// The environment is read at most once, on the first call that finds the slot empty; if SetCurrent
// ran earlier, it is not read at all.
const SecretsConfig& SecretsConfig::Current() {
  auto& slot = CurrentSlot();
  if (!slot) slot = FromEnvironment();
  return *slot;
}

void SecretsConfig::SetCurrent(const SecretsConfig& config) {
  // The check comes before the assignment, so a refused configuration throws and leaves the
  // current one in place.
  if (const std::string problem = config.Problem(); !problem.empty())
    throw std::invalid_argument("SecretsConfig: " + problem);
  CurrentSlot() = config;
}
