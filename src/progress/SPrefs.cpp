// Typed, salted and encrypted access to the platform preference store.
#include "progress/SPrefs.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

#include "base/NumberText.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Cryptor.h"

namespace {

using Brixel::Engine::KeyValueStore;
using Brixel::Engine::ParseFloat;
using Brixel::Engine::ShortestText;

// The salt goes in front of the key before hashing, so the same name used as a string and as an
// integer gives two separate entries. Reads and writes must both build the key here: with another
// order of salt and key, entries already stored would no longer be found.
std::string StoredKey(std::string_view salt, std::string_view key) {
  std::string salted;
  salted.reserve(salt.size() + key.size());
  salted.append(salt).append(key);
  return Cryptor::Hash(salted);
}

// The typed setters that write at once go through here. Only the key is salted; the value is
// encrypted as plain text, with no mark of its type.
void Put(std::string_view salt, std::string_view key, std::string_view text) {
  KeyValueStore::Current()->Set(StoredKey(salt, key), Cryptor::Encrypt(text));
}

// The decrypted text of an entry; null when it is missing or does not decrypt.
std::optional<std::string> Read(std::string_view salt, std::string_view key) {
  const auto stored = KeyValueStore::Current()->Get(StoredKey(salt, key));
  if (!stored) return std::nullopt;
  try {
    // Only a CryptorError counts as an unreadable entry; another exception, such as one from the
    // store, passes on to the caller.
    return Cryptor::Decrypt(*stored);
  } catch (const CryptorError&) {
    return std::nullopt;
  }
}

template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The parse must succeed and use up the whole text: "42" gives 42, while "42x" stops early, "
  // 42" and "+42" do not start a number, and "3000000000" is out of range for a 32-bit int.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Fetched again on each call, so values installed by SetCurrent apply from the next read or write.
const SecretsConfig& Secrets() {
  return SecretsConfig::Current();
}

}  // namespace

void SPrefs::SetString(std::string_view key, std::string_view value) {
  Put(Secrets().stringSalt, key, value);
}

std::string SPrefs::GetString(std::string_view key) {
  return GetString(key, "");
}

std::string SPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto text = Read(Secrets().stringSalt, key);
  // A stored empty string is returned as it is; only a missing or unreadable entry gives the
  // default. The numeric reads treat empty text as missing.
  return text ? std::move(*text) : std::string(defaultValue);
}

void SPrefs::SetInt(std::string_view key, int value) {
  Put(Secrets().intSalt, key, std::to_string(value));
}

int SPrefs::GetInt(std::string_view key) {
  return GetIntCustomSalt(Secrets().intSalt, key, 0);
}

int SPrefs::GetInt(std::string_view key, int defaultValue) {
  return GetIntCustomSalt(Secrets().intSalt, key, defaultValue);
}

// Taking the salt as a parameter lets GetBool share this integer read under the boolean salt.
int SPrefs::GetIntCustomSalt(std::string_view salt, std::string_view key, int defaultValue) {
  const auto text = Read(salt, key);
  if (!text || text->empty()) return defaultValue;
  return ParseWhole<int>(*text).value_or(defaultValue);
}

std::optional<int> SPrefs::TryGetInt(std::string_view key) {
  const auto text = Read(Secrets().intSalt, key);
  if (!text || text->empty()) return std::nullopt;
  return ParseWhole<int>(*text);
}

void SPrefs::SetFloat(std::string_view key, float value) {
  Put(Secrets().floatSalt, key, ShortestText(value));
}

float SPrefs::GetFloat(std::string_view key) {
  return GetFloat(key, 0.0f);
}

float SPrefs::GetFloat(std::string_view key, float defaultValue) {
  const auto text = Read(Secrets().floatSalt, key);
  if (!text || text->empty()) return defaultValue;
  return ParseFloat(*text).value_or(defaultValue);
}

void SPrefs::SetBool(std::string_view key, bool value) {
  Put(Secrets().boolSalt, key, value ? "1" : "0");
}

bool SPrefs::GetBool(std::string_view key) {
  return GetBool(key, false);
}

bool SPrefs::GetBool(std::string_view key, bool defaultValue) {
  // The default passes through the integer read as 1 or 0, so a missing or unparsable entry comes
  // back as the caller's default.
  return GetIntCustomSalt(Secrets().boolSalt, key, defaultValue ? 1 : 0) != 0;
}

// Looks only for the stored key and decrypts nothing, so an entry that reads as its default
// because it is damaged still counts as present. Entries of SecureSetString are not seen.
bool SPrefs::HasKey(std::string_view key) {
  const SecretsConfig& s = Secrets();
  const auto store = KeyValueStore::Current();
  for (const std::string* salt : {&s.stringSalt, &s.intSalt, &s.floatSalt, &s.boolSalt})
    if (store->HasKey(StoredKey(*salt, key))) return true;
  return false;
}

void SPrefs::DeleteKey(std::string_view key) {
  const SecretsConfig& s = Secrets();
  const auto store = KeyValueStore::Current();
  for (const std::string* salt : {&s.stringSalt, &s.intSalt, &s.floatSalt, &s.boolSalt})
    store->DeleteKey(StoredKey(*salt, key));
}

// Clears the whole store, including what the Secure methods wrote, while DeleteKey touches only
// the four typed entries of one name.
void SPrefs::DeleteAll() {
  KeyValueStore::Current()->DeleteAll();
}

void SPrefs::Save() {
  KeyValueStore::Current()->Save();
}

void SPrefs::SetStringDeferred(std::string_view key, std::string_view value) {
  // Uses the same stored key as SetString, so GetString reads either. Encryption happens now; only
  // the write may wait.
  KeyValueStore::Current()->SetDeferred(StoredKey(Secrets().stringSalt, key), Cryptor::Encrypt(value));
}

void SPrefs::Flush() {
  KeyValueStore::Current()->Flush();
}

void SPrefs::SetAsideIfWrittenWithAnotherKey() {
  const auto store = KeyValueStore::Current();
  // These keys are already hashed, so the values are read straight from the store, typed and
  // Secure entries alike, since both use the same cipher.
  const std::vector<std::string> keys = store->Keys();
  size_t failed = 0;
  for (const std::string& key : keys) {
    try {
      Cryptor::Decrypt(store->Get(key).value_or(""));
    } catch (const CryptorError&) {
      ++failed;
    }
  }
  // One or two are damaged values, each read as its default; every store the game writes holds more.
  constexpr size_t kFewest = 3;
  // Both limits must be passed: 2 failures out of 2 leave the store alone, and so do 4 out of 8,
  // being exactly half, but 5 out of 8 set it aside.
  if (failed < kFewest || failed * 2 <= keys.size()) return;
  store->SetAside(
      std::to_string(failed) + " of its " + std::to_string(keys.size()) +
      " values do not decrypt with the encryption key in use, so it was written with another key");
}

void SPrefs::SecureSetString(std::string_view key, std::string_view value) {
  KeyValueStore::Current()->Set(Cryptor::Hash(key), Cryptor::Encrypt(value));
}

std::string SPrefs::SecureGetString(std::string_view key) {
  const auto stored = KeyValueStore::Current()->Get(Cryptor::Hash(key));
  // No catch here, unlike Read, so the caller can tell a corrupt entry from a missing one.
  return stored ? Cryptor::Decrypt(*stored) : std::string();
}

bool SPrefs::SecureHasKey(std::string_view key) {
  return KeyValueStore::Current()->HasKey(Cryptor::Hash(key));
}

void SPrefs::SecureDeleteKey(std::string_view key) {
  KeyValueStore::Current()->DeleteKey(Cryptor::Hash(key));
}
