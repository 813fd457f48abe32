// Fuzz target: one stored entry through the settings store's decryption and typed reads (SPrefs,
// GameSettings), as a damaged or forged entry would meet them. The first byte says what the rest is: a stored
// value as it is, or a text that is encrypted first, so that the typed parsers also meet arbitrary decrypted
// text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "board/Level.h"
#include "platform/engine/Clock.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Cryptor.h"
#include "progress/GameSettings.h"
#include "progress/NextLifeTime.h"
#include "progress/SPrefs.h"

using Brixel::Core::GameSettings;

namespace {

// The logical keys the game reads with each salt, so that the entry lands where a read looks.
void Plant(Brixel::Engine::MemoryStore& store, const std::string& stored) {
  for (const char* key : {"num_lives", "next_level", "level_stars_1", "level_score_1"})
    store.Set(Cryptor::Hash(std::string(SPrefs::INT_SALT) + key), stored);
  store.Set(Cryptor::Hash(std::string(SPrefs::STRING_SALT) + "next_life_time"), stored);
  store.Set(Cryptor::Hash(std::string(SPrefs::FLOAT_SALT) + "f"), stored);
  store.Set(Cryptor::Hash(std::string(SPrefs::BOOL_SALT) + "sound_enabled"), stored);
  store.Set(Cryptor::Hash("secure"), stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool encryptFirst = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string stored = rest;
  if (encryptFirst) {
    try {
      stored = Cryptor::Encrypt(rest);
    } catch (const std::invalid_argument&) {
      return 0;  // the store holds UTF-8 only, and so does what is encrypted into it
    }
  }
  auto store = std::make_shared<Brixel::Engine::MemoryStore>();
  try {
    Plant(*store, stored);
  } catch (const std::invalid_argument&) {
    return 0;  // not UTF-8: no store can hold it
  }
  Brixel::Engine::KeyValueStore::SetCurrent(store);

  auto& settings = GameSettings::Instance();
  BrixelFuzz::Check(settings.NumLives() >= 0, "lives read below 0");
  const int next = settings.NextLevel();
  BrixelFuzz::Check(next >= 0 && next <= Brixel::Game::Common::kMaxLevelId + 1, "a next level out of range");
  const int stars = settings.GetLevelStars(1);
  BrixelFuzz::Check(stars >= 0 && stars <= 3, "stars out of range");
  (void)settings.GetLevelScore(1);
  (void)settings.SoundEnabled();
  (void)SPrefs::GetFloat("f", 1.5f);
  (void)SPrefs::TryGetInt("num_lives");
  const std::string due = settings.NextLifeTime();
  if (const auto binary = Brixel::Core::ParseBinary(due)) {
    const Brixel::Engine::ManualClock clock;
    (void)Brixel::Core::BinaryToLocalTicks(*binary, clock);
  }
  try {
    (void)SPrefs::SecureGetString("secure");
  } catch (const CryptorError&) {
    // A corrupt secure entry is reported to its caller, as it should be.
  }
  Brixel::Engine::KeyValueStore::SetCurrent(nullptr);
  return 0;
}
