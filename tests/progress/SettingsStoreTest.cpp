// Tests of saved progress: the storage format, typed reads and their defaults, the secrets, GameSettings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Cryptor.h"
#include "progress/GameSettings.h"
#include "progress/SPrefs.h"
#include "progress/SecretsConfig.h"

namespace {

using Brixel::Core::GameSettings;
using Brixel::Core::IGameSettings;
using Brixel::Engine::Crypto;
using Brixel::Engine::KeyValueStore;
using Brixel::Engine::LogCapture;
using Brixel::Engine::LogLevel;
using Brixel::Engine::MemoryStore;
using Brixel::Game::Common::BoosterType;

// A memory store that also counts Save calls and lists its keys.
class RecordingStore : public MemoryStore {
 public:
  // The base class stores the value first; keys then gets one entry per call, repeats included, in
  // call order, and deletions do not shorten it. Tests use its size as the number of writes.
  void Set(std::string_view key, std::string_view value) override {
    MemoryStore::Set(key, value);
    keys.emplace_back(key);
  }
  bool Save() override {
    ++saves;
    return true;
  }
  std::vector<std::string> keys;
  int saves = 0;
};

// Every test starts on an empty store with the built-in secrets.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // Secrets and the current store are process-wide, so both are set again before each test; _store
  // itself is new each time, because gtest builds a fresh fixture object per test.
  void SetUp() override {
    SecretsConfig::SetCurrent(SecretsConfig{});
    KeyValueStore::SetCurrent(_store);
  }
  // Puts the shared state back so that no store or changed secret reaches a test that runs later
  // in the same process.
  void TearDown() override {
    KeyValueStore::SetCurrent(nullptr);
    SecretsConfig::SetCurrent(SecretsConfig{});
  }

  // The stored key is the hash of the salt followed by the logical key. This uses the built-in
  // integer salt, even while other secrets are current.
  static std::string IntKey(std::string_view key) {
    return Cryptor::Hash(std::string(SPrefs::INT_SALT) + std::string(key));
  }
  static std::string Key(std::string_view salt, std::string_view key) {
    return Cryptor::Hash(std::string(salt) + std::string(key));
  }
  // Puts raw text under the stored key of a logical key, as a damaged or forged entry would.
  void Plant(std::string_view salt, std::string_view key, std::string_view storedValue) {
    // The qualified call skips the recording override, so planted entries do not appear in keys.
    _store->MemoryStore::Set(Key(salt, key), storedValue);
  }

  std::shared_ptr<RecordingStore> _store = std::make_shared<RecordingStore>();
};

// --- Storage format ---

// Made with: printf '%s' TEXT | openssl enc -aes-256-ecb -K <hex of the built-in key> -nosalt -base64 -A
// and printf '%s' SALT+KEY | sha1sum. If these fail, players' saved progress would no longer read back.
TEST_F(SettingsStoreTest, StoredEntriesMatchTheFixedFormat) {
  // The expected texts are literals, not results of Cryptor, so a change to a salt, the key, the
  // hash, the padding or the number format shows up here even if writing and reading still agree
  // with each other.
  struct Case {
    std::function<void()> write;
    std::string storedKey;
    std::string storedValue;
  };
  const Case cases[] = {
      {[] { SPrefs::SetInt("num_lives", 42); }, "5b957ef785bcedbdda53f1c737351802896a0a9c",
       "08Q/nxdV6wTqlJI+paLWJw=="},
      {[] { SPrefs::SetString("next_life_time", "638712345678901234"); },
       "cd4b4a7094208d935bef59fd6b9d4f45b9f81262", "Rn0cgPGoa48Gxf5xHJeqa94j8cpMIO+TBQNIObYfsEE="},
      {[] { SPrefs::SetBool("sound_enabled", false); }, "349886f6f46f5a611c03408de2eb9ee3260da24c",
       "YuKzi2dCz/lNQgdN/LbXZg=="},
      {[] { SPrefs::SetFloat("volume", 0.1f); }, "1289239842754ee76e7b3d52bd08e5514ee1789c",
       "eFV5tHhEbX/b2urrs++nog=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedKey);
    KeyValueStore::Current()->DeleteAll();
    c.write();
    EXPECT_EQ(_store->Get(c.storedKey), c.storedValue);
  }
}

TEST_F(SettingsStoreTest, StoredKeysAre40LowercaseHexDigitsAndNeverThePlainKey) {
  // SHA-1 gives 20 bytes, written as two hex digits each: 40 characters whatever the key's length,
  // with empty and non-ASCII keys included.
  auto sha1Hex = [](const std::string& key) {
    return key.size() == 40 && std::all_of(key.begin(), key.end(), [](char c) {
             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
  };
  SPrefs::SetString("num_lives", "a");
  SPrefs::SetInt("", 1);
  SPrefs::SetFloat("\xC3\xA9t\xC3\xA9", 2.0f);
  SPrefs::SetBool("a much longer key than any hash is long, with spaces", true);
  SPrefs::SecureSetString("secure", "s");
  // Each setter writes exactly one entry, so five calls give five keys. ASSERT matters here: with
  // no keys, the loop below would pass without checking anything.
  ASSERT_EQ(_store->keys.size(), 5u);
  for (const auto& key : _store->keys) EXPECT_TRUE(sha1Hex(key)) << key;
  EXPECT_FALSE(_store->HasKey("num_lives"));
}

TEST_F(SettingsStoreTest, CipherLengthFollowsTheBlockRuleAndIsDeterministic) {
  // PKCS#7 padding adds 1 to 16 bytes, so a text that fills its blocks gains a whole one: 15 bytes
  // give 16, 16 give 32, 17 give 32 and 100 give 112.
  for (std::size_t n : {1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    SCOPED_TRACE(n);
    const std::string text(n, 'x');
    const std::string stored = Cryptor::Encrypt(text);
    EXPECT_EQ(Crypto::Base64Decode(stored)->size(), 16 * (n / 16 + 1));
    EXPECT_EQ(Cryptor::Encrypt(text), stored);
    EXPECT_EQ(Cryptor::Decrypt(stored), text);
  }
  // Empty text passes through both ways without a cipher block, so an empty stored value means
  // empty text and not damage.
  EXPECT_EQ(Cryptor::Encrypt(""), "");
  EXPECT_EQ(Cryptor::Decrypt(""), "");
  // A lone 0xFF byte is not UTF-8. The write is refused, since a read would turn such text into
  // the default.
  EXPECT_THROW(Cryptor::Encrypt("bad\xFF"), std::invalid_argument);
}

// --- Round trips ---

TEST_F(SettingsStoreTest, IntegersRoundTripIncludingExtremes) {
  for (int value :
       {0, 1, -1, 42, -1000000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(value);
    SPrefs::SetInt("n", value);
    // The default 7 is not among the values, so a read that fell back would be noticed. The next
    // check fixes the stored form as plain decimal text.
    EXPECT_EQ(SPrefs::GetInt("n", 7), value);
    EXPECT_EQ(Cryptor::Decrypt(*_store->Get(IntKey("n"))), std::to_string(value));
  }
}

TEST_F(SettingsStoreTest, FloatsRoundTripExactly) {
  const float cases[] = {0.0f,
                         -0.0f,
                         0.1f,
                         -2.5e-8f,
                         1.0f / 3.0f,
                         123456789.0f,
                         1e38f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float value : cases) {
    SCOPED_TRACE(value);
    SPrefs::SetFloat("f", value);
    const float back = SPrefs::GetFloat("f", 99.0f);
    EXPECT_EQ(back, value);
    // -0.0f compares equal to 0.0f, so equality alone would not notice a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(value));
  }
  // NaN is unequal to itself, so it cannot go through the equality check of the table.
  SPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(SPrefs::GetFloat("f", 1.0f)));
}

TEST_F(SettingsStoreTest, FloatTextIsShortAndUsesADecimalPoint) {
  // The text is the shortest that reads back to the same float: 0.1f is saved as "0.1", not with
  // the further digits of its exact binary value.
  const std::pair<float, std::string> cases[] = {
      {0.1f, "0.1"}, {-1.5f, "-1.5"}, {1e20f, "1e+20"}, {3.0f, "3"}};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    SPrefs::SetFloat("f", value);
    EXPECT_EQ(Cryptor::Decrypt(*_store->Get(Key(SPrefs::FLOAT_SALT, "f"))), text);
  }
}

TEST_F(SettingsStoreTest, TextRoundTripsWithNonAsciiKeysAndValues) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "value"},
      {"cl\xC3\xA9", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8E\xAE"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
      {"long", std::string(1000, 'q')},
      {"quotes", "\"{}\" \\ \n"},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    SPrefs::SetString(key, value);
    EXPECT_EQ(SPrefs::GetString(key, "default"), value);
    SPrefs::SetInt(key, -5);
    EXPECT_EQ(SPrefs::GetInt(key, 0), -5);
  }
}

TEST_F(SettingsStoreTest, EmptyTextIsAValueForTextButNotForNumbers) {
  SPrefs::SetString("x", "");
  EXPECT_EQ(_store->Get(Key(SPrefs::STRING_SALT, "x")), "");  // Encrypt("") stores ""
  EXPECT_EQ(SPrefs::GetString("x", "d"), "");
  EXPECT_EQ(SPrefs::GetString("missing"), "");
  EXPECT_EQ(SPrefs::GetString("missing", "d"), "d");

  // An empty stored entry decrypts to empty text, which is no number, so the numeric reads give
  // their default while the text read above returns it as a value.
  Plant(SPrefs::INT_SALT, "x", "");
  Plant(SPrefs::FLOAT_SALT, "x", "");
  Plant(SPrefs::BOOL_SALT, "x", "");
  EXPECT_EQ(SPrefs::GetInt("x", 7), 7);
  EXPECT_EQ(SPrefs::GetFloat("x", 2.5f), 2.5f);
  EXPECT_TRUE(SPrefs::GetBool("x", true));
  // HasKey() asks whether an entry exists, not whether it can be read.
  EXPECT_TRUE(SPrefs::HasKey("x"));
}

TEST_F(SettingsStoreTest, BooleansAreStoredAsOneOrZeroAndAnyNonZeroIsTrue) {
  SPrefs::SetBool("b", true);
  EXPECT_EQ(Cryptor::Decrypt(*_store->Get(Key(SPrefs::BOOL_SALT, "b"))), "1");
  EXPECT_TRUE(SPrefs::GetBool("b"));
  SPrefs::SetBool("b", false);
  EXPECT_EQ(Cryptor::Decrypt(*_store->Get(Key(SPrefs::BOOL_SALT, "b"))), "0");
  EXPECT_FALSE(SPrefs::GetBool("b", true));
  // Booleans are read as integers under their own salt, so -3, which SetBool() does not write,
  // still counts as true.
  Plant(SPrefs::BOOL_SALT, "b", Cryptor::Encrypt("-3"));
  EXPECT_TRUE(SPrefs::GetBool("b", false));
  EXPECT_FALSE(SPrefs::GetBool("missing"));
  EXPECT_TRUE(SPrefs::GetBool("missing", true));
}

// --- Unreadable entries read as the default ---

struct BrokenEntry {
  const char* name;
  std::string stored;
};

// Entries that do not decrypt: every typed read gives its default.
std::vector<BrokenEntry> UndecryptableEntries() {
  // The 16 characters fill one block, so the padding needs a second and the cipher has 32 bytes.
  // The cuts below take 16 of them, a whole block without its padding, and 15, which is no whole
  // block.
  const std::string cipher16 = Cryptor::Encrypt("exactly16bytes!!");  // two blocks, the second all padding
  const auto bytes = *Crypto::Base64Decode(cipher16);
  return {
      {"not Base64", "not base64!"},
      {"Base64 with a newline", cipher16 + "\n"},
      // The first block alone decrypts to text ending in '!', which is not a PKCS#7 pad.
      {"wrong padding after decrypt", Crypto::Base64Encode(std::span(bytes.data(), 16))},
      {"wrong cipher length", Crypto::Base64Encode(std::span(bytes.data(), 15))},
      {"made with another key", "Od7ahMdVzjEXJOKCYIxKUXIYeDBGiUN7g7U9upJvvzw="},
  };
}

// Entries that decrypt to text that is not a number: numeric reads give their default.
std::vector<BrokenEntry> UnparseableNumbers() {
  // A number must be the entire text: "12abc" gives the default, not 12, and neither a leading
  // space nor a plus sign is skipped.
  return {
      {"trailing junk", Cryptor::Encrypt("12abc")}, {"leading space", Cryptor::Encrypt(" 12")},
      {"plus sign", Cryptor::Encrypt("+12")},       {"float suffix", Cryptor::Encrypt("1.5f")},
      {"hexadecimal", Cryptor::Encrypt("0x10")},    {"words", Cryptor::Encrypt("twelve")},
  };
}

TEST_F(SettingsStoreTest, UndecryptableEntriesReadAsTheDefaultAndStayInTheStore) {
  for (const auto& c : UndecryptableEntries()) {
    SCOPED_TRACE(c.name);
    // Planted under each salt, because a typed read looks only at the entry of its own type.
    for (std::string_view salt :
         {SPrefs::STRING_SALT, SPrefs::INT_SALT, SPrefs::FLOAT_SALT, SPrefs::BOOL_SALT})
      Plant(salt, "k", c.stored);
    EXPECT_EQ(SPrefs::GetString("k", "d"), "d");
    EXPECT_EQ(SPrefs::GetInt("k", -7), -7);
    EXPECT_EQ(SPrefs::GetFloat("k", 2.5f), 2.5f);
    // Both defaults are tried, so a read that gives one fixed answer fails one of the two checks.
    EXPECT_TRUE(SPrefs::GetBool("k", true));
    EXPECT_FALSE(SPrefs::GetBool("k", false));
    // Reading must not repair or delete the damaged text: it stays as planted.
    EXPECT_EQ(_store->Get(Key(SPrefs::INT_SALT, "k")), c.stored);
  }
}

TEST_F(SettingsStoreTest, UnparseableNumbersReadAsTheDefault) {
  auto cases = UnparseableNumbers();
  // Out of the 32-bit range: integers only, since a float holds these.
  const BrokenEntry outOfRange[] = {{"above 32 bits", Cryptor::Encrypt("2147483648")},
                                    {"below 32 bits", Cryptor::Encrypt("-2147483649")},
                                    {"decimal fraction", Cryptor::Encrypt("1.5")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plant(SPrefs::FLOAT_SALT, "k", c.stored);
    EXPECT_EQ(SPrefs::GetFloat("k", 2.5f), 2.5f);
  }
  // Added after the float loop: 2147483648 and 1.5 are valid floats but not 32-bit integers, so
  // just the integer and boolean reads below get these rows.
  cases.insert(cases.end(), std::begin(outOfRange), std::end(outOfRange));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plant(SPrefs::INT_SALT, "k", c.stored);
    Plant(SPrefs::BOOL_SALT, "k", c.stored);
    EXPECT_EQ(SPrefs::GetInt("k", -7), -7);
    EXPECT_TRUE(SPrefs::GetBool("k", true));
    EXPECT_FALSE(SPrefs::GetBool("k", false));
  }
  Plant(SPrefs::FLOAT_SALT, "k", Cryptor::Encrypt("1e39"));  // beyond float range
  // The largest float is about 3.4e38. The overflow gives the default, not infinity, although
  // infinity itself can be saved and read back.
  EXPECT_EQ(SPrefs::GetFloat("k", 2.5f), 2.5f);
}

TEST_F(SettingsStoreTest, DecryptedBytesThatAreNotUtf8ReadAsTheDefault) {
  const std::string key(SecretsConfig::kDefaultEncryptionKey);
  const char raw[] = {'o', 'k', static_cast<char>(0xFF)};
  // Calls the cipher directly, because Cryptor::Encrypt() throws on text that is not UTF-8. The
  // entry decrypts with valid padding, so it is the text check that turns it down.
  const std::string forged =
      Crypto::Base64Encode(Crypto::Aes256EcbEncrypt(Crypto::AsBytes(key), Crypto::AsBytes({raw, 3})));
  Plant(SPrefs::STRING_SALT, "s", forged);
  EXPECT_EQ(SPrefs::GetString("s", "d"), "d");
}

// --- Salts keep types apart ---

TEST_F(SettingsStoreTest, EachTypeIsAnIndependentEntry) {
  SPrefs::SetBool("x", true);
  EXPECT_TRUE(SPrefs::GetBool("x"));
  EXPECT_EQ(SPrefs::GetInt("x", 7), 7);
  EXPECT_EQ(SPrefs::GetString("x", "d"), "d");
  EXPECT_EQ(SPrefs::GetFloat("x", 1.5f), 1.5f);

  // 0 clashes on purpose with the boolean true above: in a shared entry, this write would turn
  // GetBool() false.
  SPrefs::SetInt("x", 0);
  SPrefs::SetString("x", "text");
  SPrefs::SetFloat("x", 3.5f);
  EXPECT_TRUE(SPrefs::GetBool("x"));
  EXPECT_EQ(SPrefs::GetInt("x", 7), 0);
  EXPECT_EQ(SPrefs::GetString("x", "d"), "text");
  EXPECT_EQ(SPrefs::GetFloat("x", 1.5f), 3.5f);
  EXPECT_EQ(_store->keys.size(), 4u);

  // A custom salt names yet another entry.
  EXPECT_EQ(SPrefs::GetIntCustomSalt("otherSlt", "x", 9), 9);
  // With the integer salt passed in, the custom read finds the entry that SetInt() wrote.
  EXPECT_EQ(SPrefs::GetIntCustomSalt(SPrefs::INT_SALT, "x", 9), 0);
}

// --- HasKey, DeleteKey, DeleteAll, Save ---

TEST_F(SettingsStoreTest, HasKeyAndDeleteKeyCoverAllFourTypes) {
  EXPECT_FALSE(SPrefs::HasKey("num_lives"));
  SPrefs::SetInt("num_lives", 0);
  EXPECT_TRUE(SPrefs::HasKey("num_lives"));
  SPrefs::DeleteKey("num_lives");
  EXPECT_FALSE(SPrefs::HasKey("num_lives"));

  const std::function<void()> writers[] = {
      [] { SPrefs::SetString("k", "v"); }, [] { SPrefs::SetInt("k", 1); },
      [] { SPrefs::SetFloat("k", 1.0f); }, [] { SPrefs::SetBool("k", false); }};
  // One type at a time: HasKey() must find a key that has just one of the four entries, and
  // DeleteKey() must remove whichever it is. Upper and lower case make different keys.
  for (std::size_t i = 0; i < std::size(writers); ++i) {
    SCOPED_TRACE(i);
    writers[i]();
    EXPECT_TRUE(SPrefs::HasKey("k"));
    EXPECT_FALSE(SPrefs::HasKey("K"));
    SPrefs::DeleteKey("k");
    EXPECT_FALSE(SPrefs::HasKey("k"));
  }

  // With all four entries present, one DeleteKey() call removes the four of them and leaves other
  // keys alone.
  for (const auto& write : writers) write();
  SPrefs::SetInt("other", 5);
  SPrefs::DeleteKey("k");
  EXPECT_FALSE(SPrefs::HasKey("k"));
  EXPECT_EQ(SPrefs::GetInt("other"), 5);
  SPrefs::DeleteKey("never written");  // nothing to do, no error
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheWholeStoreAndSaveReachesIt) {
  SPrefs::SetInt("a", 1);
  // An entry that SPrefs did not write: DeleteAll() clears the store itself, not just salted
  // entries, so other data kept in the same store goes too.
  _store->MemoryStore::Set("foreign", "entry");
  SPrefs::DeleteAll();
  EXPECT_FALSE(SPrefs::HasKey("a"));
  EXPECT_FALSE(_store->HasKey("foreign"));
  SPrefs::Save();
  EXPECT_EQ(_store->saves, 1);
}

TEST_F(SettingsStoreTest, ReadsFollowTheCurrentStore) {
  SPrefs::SetInt("n", 1);
  auto other = std::make_shared<MemoryStore>();
  // SPrefs uses the store that is current at each call and keeps no copy: the 1 is not seen in the
  // new store, and the 2 written there does not reach the old one.
  KeyValueStore::SetCurrent(other);
  EXPECT_EQ(SPrefs::GetInt("n", -1), -1);
  SPrefs::SetInt("n", 2);
  KeyValueStore::SetCurrent(_store);
  EXPECT_EQ(SPrefs::GetInt("n", -1), 1);
}

// --- Secure entries ---

TEST_F(SettingsStoreTest, SecureEntriesUseTheUnsaltedHashAndReportCorruption) {
  EXPECT_FALSE(SPrefs::SecureHasKey("token"));
  EXPECT_EQ(SPrefs::SecureGetString("token"), "");
  SPrefs::SecureSetString("token", "s\xC3\xA9kret");
  // No salt goes into this key, so a secure entry and a typed entry of the same name stay apart;
  // HasKey() below does not see it.
  EXPECT_TRUE(_store->HasKey(Cryptor::Hash("token")));
  EXPECT_TRUE(SPrefs::SecureHasKey("token"));
  EXPECT_EQ(SPrefs::SecureGetString("token"), "s\xC3\xA9kret");
  EXPECT_FALSE(SPrefs::HasKey("token"));  // no salted entry

  const std::string corrupt[] = {"not base64!", "AAAAAAAAAAAAAAAAAAAAAA=="};
  for (const auto& stored : corrupt) {
    SCOPED_TRACE(stored);
    _store->MemoryStore::Set(Cryptor::Hash("token"), stored);
    // Unlike the typed reads, a secure read has no default to give for a damaged entry and throws;
    // a missing entry still reads as empty text.
    EXPECT_THROW(SPrefs::SecureGetString("token"), CryptorError);
  }

  SPrefs::SecureDeleteKey("token");
  EXPECT_FALSE(SPrefs::SecureHasKey("token"));
  EXPECT_EQ(SPrefs::SecureGetString("token"), "");
}

// --- Secrets ---

TEST_F(SettingsStoreTest, BuiltInSecretsHaveTheirFormsAndDiffer) {
  const SecretsConfig defaults;
  // Problem() returns empty text for a usable configuration. The constants of SPrefs and Cryptor
  // must equal the defaults, as the other tests build their stored keys from them.
  EXPECT_EQ(defaults.Problem(), "");
  EXPECT_EQ(SPrefs::STRING_SALT, defaults.stringSalt);
  EXPECT_EQ(SPrefs::INT_SALT, defaults.intSalt);
  EXPECT_EQ(SPrefs::FLOAT_SALT, defaults.floatSalt);
  EXPECT_EQ(SPrefs::BOOL_SALT, defaults.boolSalt);
  EXPECT_EQ(Cryptor::ENCRYPTION_KEY, defaults.encryptionKey);

  struct Case {
    const char* name;
    std::function<void(SecretsConfig&)> change;
    bool valid;
  };
  // The rules behind the rows: a salt has exactly 8 ASCII letters or digits, no two salts are
  // equal, and the key may not be shortened or hold uppercase letters.
  const Case cases[] = {
      {"other valid salt", [](SecretsConfig& s) { s.intSalt = "ABCdef12"; }, true},
      {"salt too short", [](SecretsConfig& s) { s.intSalt = "ABCdef1"; }, false},
      {"salt too long", [](SecretsConfig& s) { s.intSalt = "ABCdef123"; }, false},
      {"salt with punctuation", [](SecretsConfig& s) { s.intSalt = "ABCdef1-"; }, false},
      {"salt with non-ASCII", [](SecretsConfig& s) { s.intSalt = "ABCde\xC3\xA9"; }, false},
      {"two equal salts", [](SecretsConfig& s) { s.boolSalt = s.stringSalt; }, false},
      {"key with uppercase", [](SecretsConfig& s) { s.encryptionKey[0] = 'A'; }, false},
      {"key too short", [](SecretsConfig& s) { s.encryptionKey.pop_back(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the defaults each time, so a row is refused for its own change alone.
    SecretsConfig config;
    c.change(config);
    EXPECT_EQ(config.Problem().empty(), c.valid);
    // Problem() and SetCurrent() must agree. An accepted row stays in force afterwards, and
    // TearDown() puts the defaults back.
    if (c.valid)
      EXPECT_NO_THROW(SecretsConfig::SetCurrent(config));
    else
      EXPECT_THROW(SecretsConfig::SetCurrent(config), std::invalid_argument);
  }
}

// Sets environment variables for one test and clears them afterwards.
class ScopedEnv {
 public:
  void Set(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
    _names.emplace_back(name);
  }
  ~ScopedEnv() {
    // The variables are removed, not returned to a value they had before the test.
    for (const auto& name : _names) ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> _names;
};

TEST_F(SettingsStoreTest, EnvironmentOverridesAreCheckedAndNeverLogged) {
  ScopedEnv env;
  env.Set("BRIXEL_INT_SALT", "Env0Salt");
  env.Set("BRIXEL_STRING_SALT", "bad-salt");
  env.Set("BRIXEL_FLOAT_SALT", std::string(SPrefs::BOOL_SALT));  // would equal the boolean salt
  env.Set("BRIXEL_ENCRYPTION_KEY", "TOOSHORTKEY");
  LogCapture log;
  // Each value is judged by itself: the valid integer salt is taken, and the three refused ones
  // fall back to the built-in values with a warning that names the variable.
  const SecretsConfig config = SecretsConfig::FromEnvironment();

  EXPECT_EQ(config.intSalt, "Env0Salt");
  EXPECT_EQ(config.stringSalt, SPrefs::STRING_SALT);
  EXPECT_EQ(config.floatSalt, SPrefs::FLOAT_SALT);
  EXPECT_EQ(config.encryptionKey, Cryptor::ENCRYPTION_KEY);
  for (const char* name : {"BRIXEL_STRING_SALT", "BRIXEL_FLOAT_SALT", "BRIXEL_ENCRYPTION_KEY"})
    EXPECT_TRUE(log.Contains(name, LogLevel::Warning)) << name;
  EXPECT_FALSE(log.Contains("BRIXEL_INT_SALT"));
  // A log line may name a variable but not show its value, whether the value was accepted or
  // refused.
  for (const auto& line : log.Lines()) {
    for (std::string_view secret : {std::string_view("bad-salt"), std::string_view("TOOSHORTKEY"),
                                    SPrefs::BOOL_SALT, std::string_view("Env0Salt"), Cryptor::ENCRYPTION_KEY})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
}

TEST_F(SettingsStoreTest, OtherSecretsGiveOtherStoredEntries) {
  SPrefs::SetInt("n", 5);
  const std::string builtInKey = IntKey("n");
  const std::string builtInValue = *_store->Get(builtInKey);

  SecretsConfig other;
  other.intSalt = "Other123";
  other.encryptionKey = "abcdefghijklmnopqrstuvwxyz012345";
  SecretsConfig::SetCurrent(other);
  // The other salt leads to another stored key, so the earlier entry is not found and the default
  // comes back.
  EXPECT_EQ(SPrefs::GetInt("n", -1), -1);
  SPrefs::SetInt("n", 5);
  const auto otherValue = _store->Get(Key("Other123", "n"));
  ASSERT_TRUE(otherValue.has_value());
  // The same 5 encrypts to the same text under one key, so a difference here comes from the new
  // key.
  EXPECT_NE(*otherValue, builtInValue);

  // The built-in secrets still read what they wrote.
  SecretsConfig::SetCurrent(SecretsConfig{});
  // The second write went under its own stored key, so the first entry was not overwritten.
  EXPECT_EQ(SPrefs::GetInt("n", -1), 5);
}

// --- GameSettings ---

TEST_F(SettingsStoreTest, FreshInstallDefaults) {
  // GameSettings gives plain zeros for counts on an empty store; the configured starting lives are
  // put there by the manager's start-up, not by these reads.
  const IGameSettings& settings = GameSettings::Instance();
  EXPECT_TRUE(settings.SoundEnabled());
  EXPECT_TRUE(settings.MusicEnabled());
  EXPECT_TRUE(settings.NotificationsEnabled());
  EXPECT_EQ(settings.NumLives(), 0);
  EXPECT_EQ(settings.NumCoins(), 0);
  EXPECT_EQ(settings.NextLevel(), 0);
  EXPECT_EQ(settings.AvatarSelected(), 0);
  EXPECT_EQ(settings.NextLifeTime(), "");
  for (BoosterType type : {BoosterType::HorizontalBomb, BoosterType::VerticalBomb, BoosterType::Dynamite,
                           BoosterType::ColorBomb})
    EXPECT_EQ(settings.GetNumBoosters(type), 0);
  for (int level : {0, 1, 30, 1000}) {
    EXPECT_EQ(settings.GetLevelStars(level), 0);
    EXPECT_EQ(settings.GetLevelScore(level), 0);
  }
  EXPECT_TRUE(_store->keys.empty());  // reading writes nothing
}

TEST_F(SettingsStoreTest, EachAccessorUsesItsLogicalKeyAndType) {
  IGameSettings& s = GameSettings::Instance();
  // Each row reads twice: through SPrefs, which pins the key name and type, and through the
  // getter, which shows that both sides use the same entry. Some rows also read a neighbour, such
  // as levels 1 and 120 beside 12.
  struct Case {
    const char* key;
    std::function<void()> write;
    std::function<bool()> readBackThroughSPrefs;
    std::function<bool()> readBack;
  };
  const Case cases[] = {
      {"num_lives", [&] { s.SetNumLives(4); }, [] { return SPrefs::GetInt("num_lives") == 4; },
       [&] { return s.NumLives() == 4; }},
      {"num_coins", [&] { s.SetNumCoins(20); }, [] { return SPrefs::GetInt("num_coins") == 20; },
       [&] { return s.NumCoins() == 20; }},
      {"next_level", [&] { s.SetNextLevel(12); }, [] { return SPrefs::GetInt("next_level") == 12; },
       [&] { return s.NextLevel() == 12; }},
      {"sound_enabled", [&] { s.SetSoundEnabled(false); },
       [] { return !SPrefs::GetBool("sound_enabled", true); }, [&] { return !s.SoundEnabled(); }},
      {"music_enabled", [&] { s.SetMusicEnabled(false); },
       [] { return !SPrefs::GetBool("music_enabled", true); }, [&] { return !s.MusicEnabled(); }},
      {"notifications_enabled", [&] { s.SetNotificationsEnabled(false); },
       [] { return !SPrefs::GetBool("notifications_enabled", true); },
       [&] { return !s.NotificationsEnabled(); }},
      {"avatar_selected", [&] { s.SetAvatarSelected(1); },
       [] { return SPrefs::GetInt("avatar_selected") == 1; }, [&] { return s.AvatarSelected() == 1; }},
      {"next_life_time", [&] { s.SetNextLifeTime("638712345678901234"); },
       [] { return SPrefs::GetString("next_life_time") == "638712345678901234"; },
       [&] { return s.NextLifeTime() == "638712345678901234"; }},
      {"num_boosters_Dynamite", [&] { s.SetNumBoosters(BoosterType::Dynamite, 3); },
       [] { return SPrefs::GetInt("num_boosters_Dynamite") == 3; },
       [&] { return s.GetNumBoosters(BoosterType::Dynamite) == 3; }},
      {"num_boosters_HorizontalBomb", [&] { s.SetNumBoosters(BoosterType::HorizontalBomb, 2); },
       [] { return SPrefs::GetInt("num_boosters_HorizontalBomb") == 2; },
       [&] {
         return s.GetNumBoosters(BoosterType::HorizontalBomb) == 2 &&
                s.GetNumBoosters(BoosterType::VerticalBomb) == 0;
       }},
      {"level_stars_12", [&] { s.SetLevelStars(12, 3); },
       [] { return SPrefs::GetInt("level_stars_12") == 3; },
       [&] { return s.GetLevelStars(12) == 3 && s.GetLevelStars(1) == 0 && s.GetLevelStars(120) == 0; }},
      {"level_score_12", [&] { s.SetLevelScore(12, 4500); },
       [] { return SPrefs::GetInt("level_score_12") == 4500; },
       [&] { return s.GetLevelScore(12) == 4500 && s.GetLevelStars(12) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    KeyValueStore::Current()->DeleteAll();
    // DeleteAll() does not empty the recorded key list, so it is cleared by hand; otherwise the
    // count of 1 below would hold for the first row only.
    _store->keys.clear();
    c.write();
    EXPECT_TRUE(c.readBackThroughSPrefs());
    EXPECT_TRUE(c.readBack());
    EXPECT_EQ(_store->keys.size(), 1u);  // written straight through, one entry
  }
}

TEST_F(SettingsStoreTest, GameSettingsHoldsNothingOfItsOwn) {
  GameSettings& settings = GameSettings::Instance();
  EXPECT_EQ(&settings, &GameSettings::Instance());
  settings.SetNumCoins(50);
  SPrefs::SetInt(GameSettings::KeyNumCoins, 75);  // a change behind its back is seen at once
  EXPECT_EQ(settings.NumCoins(), 75);
  SPrefs::DeleteKey(GameSettings::KeyNumCoins);
  EXPECT_EQ(settings.NumCoins(), 0);

  settings.SetString("s", "v");
  settings.SetInt("i", 3);
  settings.SetBool("b", true);
  EXPECT_EQ(settings.GetString("s", "d"), "v");
  EXPECT_EQ(settings.GetInt("i", 0), 3);
  EXPECT_TRUE(settings.GetBool("b", false));
  // The text entry "s" has another salt than an integer "s" would, so this reads as missing.
  EXPECT_EQ(settings.GetInt("s", -1), -1);
}

// Saved values the game counts with read clamped into their range; a next level that cannot be read is found
// again from the best scores, so one bad entry does not send the player back to level 1.
TEST_F(SettingsStoreTest, OutOfRangeAndDamagedValuesReadAsTheGameNeedsThem) {
  GameSettings& s = GameSettings::Instance();
  // Makes levels 1 to last look won, because the search for a lost next level goes by the saved
  // best scores.
  const auto scoresUpTo = [&s](int last) {
    for (int level = 1; level <= last; ++level) s.SetLevelScore(level, 100 * level);
  };
  struct Case {
    const char* name;
    std::function<void()> save;
    std::function<int()> read;
    int expected;
  };
  // Values below 0 read as 0. The upper limits differ: boosters stop at kMaxBoosterStock, stars at
  // 3 and the next level at 1000001, while lives keep INT_MAX. With no readable next level, the
  // answer is the highest scored level plus one, so scores for levels 1 to 4 give 5, and no scores
  // give 0.
  const Case cases[] = {
      {"lives below 0", [&] { s.SetNumLives(-2147483647 - 1); }, [&] { return s.NumLives(); }, 0},
      {"lives of the top of the range", [&] { s.SetNumLives(2147483647); }, [&] { return s.NumLives(); },
       2147483647},
      {"coins below 0", [&] { s.SetNumCoins(-5); }, [&] { return s.NumCoins(); }, 0},
      {"coins of INT_MIN", [&] { s.SetNumCoins(-2147483647 - 1); }, [&] { return s.NumCoins(); }, 0},
      {"booster stock of -1", [&] { s.SetNumBoosters(BoosterType::Dynamite, -1); },
       [&] { return s.GetNumBoosters(BoosterType::Dynamite); }, 0},
      {"booster stock of INT_MIN", [&] { s.SetNumBoosters(BoosterType::ColorBomb, -2147483647 - 1); },
       [&] { return s.GetNumBoosters(BoosterType::ColorBomb); }, 0},
      {"booster stock of INT_MAX", [&] { s.SetNumBoosters(BoosterType::HorizontalBomb, 2147483647); },
       [&] { return s.GetNumBoosters(BoosterType::HorizontalBomb); }, GameSettings::kMaxBoosterStock},
      {"stars above 3", [&] { s.SetLevelStars(4, 7); }, [&] { return s.GetLevelStars(4); }, 3},
      {"stars below 0", [&] { s.SetLevelStars(4, -1); }, [&] { return s.GetLevelStars(4); }, 0},
      {"next level below 0", [&] { s.SetNextLevel(-5); }, [&] { return s.NextLevel(); }, 0},
      {"next level of INT_MAX", [&] { s.SetNextLevel(2147483647); }, [&] { return s.NextLevel(); }, 1000001},
      {"next level damaged, four levels won",
       [&] {
         scoresUpTo(4);
         Plant(SPrefs::INT_SALT, "next_level", "garbage");
       },
       [&] { return s.NextLevel(); }, 5},
      {"next level missing, two levels won", [&] { scoresUpTo(2); }, [&] { return s.NextLevel(); }, 3},
      {"next level damaged and one best score damaged too",
       [&] {
         scoresUpTo(3);
         // A hole at level 2 must not end the search: level 3 still has its score, so the result
         // is 4 and not 2.
         Plant(SPrefs::INT_SALT, "level_score_2", "%%");
         Plant(SPrefs::INT_SALT, "next_level", "%%");
       },
       [&] { return s.NextLevel(); }, 4},
      {"next level damaged, nothing won", [&] { Plant(SPrefs::INT_SALT, "next_level", "%%"); },
       [&] { return s.NextLevel(); }, 0},
      // A readable value is the frontier, even below the scores: a progress reset or stepping back stores it.
      {"next level reset to 0 with scores kept",
       [&] {
         scoresUpTo(3);
         s.SetNextLevel(0);
       },
       [&] { return s.NextLevel(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scores left by an earlier row would feed the search for the next level, so each row starts
    // on an empty store.
    KeyValueStore::Current()->DeleteAll();
    c.save();
    EXPECT_EQ(c.read(), c.expected);
  }
}

}  // namespace
