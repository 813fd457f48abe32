// The seeded progress run shared by the kill test's writer and driver.
#include "ProgressRun.h"

#include <algorithm>
#include <vector>

#include "TestSupport.h"
#include "progress/CoinsSystem.h"
#include "progress/Cryptor.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "progress/SPrefs.h"

namespace BrixelCrash {

using Brixel::Core::GameSettings;
using Brixel::Core::PuzzleMatchManager;
using Brixel::Game::Common::BoosterType;

namespace {

// The same constant guards the purchase and sets what it costs, so a booster is bought only when
// the balance covers it.
constexpr int kBoosterPrice = 100;
constexpr int kLevels = 50;

}  // namespace

// The seed feeds both the run's own draws and the world. The manual clock is made current before
// the manager is instantiated, so that calendar time read during start-up is already the run's
// own.
ProgressRun::ProgressRun(uint64_t seed) : _random(seed) {
  // No thread's timing enters the run.
  BrixelTest::QuietAnalytics();
  _clock = std::make_shared<Brixel::Engine::ManualClock>();
  Brixel::Engine::CalendarClock::SetCurrent(_clock);

  _world = std::make_unique<Brixel::Engine::World>(seed);
  _world->RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
  _world->Instantiate("App/PuzzleMatchManager");
  _world->Step();  // the lives system's first frame credits the time away
}

// The world goes first, while the manual clock is still current. Left to the member destructors,
// it would be torn down only after the clock had been cleared.
ProgressRun::~ProgressRun() {
  _world.reset();
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  Brixel::Engine::CalendarClock::SetCurrent(nullptr);
}

// Repeated case labels weight the draw: three values pass time, two win a level, two lose a life.
// What a step draws also depends on the store, since a level past the frontier takes an extra
// number, so a replay needs the same starting contents as well as the same seed.
void ProgressRun::Step() {
  auto& settings = GameSettings::Instance();
  PuzzleMatchManager* manager = PuzzleMatchManager::Instance();
  auto& lives = *manager->livesSystem;
  auto& coins = *manager->coinsSystem;
  switch (_random.Range(0, 10)) {
    case 0:
    case 1: {
      // The frontier level, or past kLevels a level played again, so that the store stays the size of a
      // real one however long the run.
      const int frontier = std::max(settings.NextLevel(), 1);
      // A stored next level below 1 counts as level 1. Winning level 50 stores 51, and from then
      // on the level is drawn instead.
      const int level = frontier <= kLevels ? frontier : _random.Range(1, kLevels + 1);
      settings.SetLevelScore(level, _random.Range(100, 5000));
      settings.SetLevelStars(level, _random.Range(1, 4));
      // A replayed level leaves the next level alone, so progress does not move back.
      if (level == frontier) settings.SetNextLevel(level + 1);
      coins.BuyCoins(_random.Range(10, 60));
      break;
    }
    case 2:
    case 3:
      lives.RemoveLife();
      break;
    case 4: {
      // The type is drawn before the coins are checked, so a purchase that cannot be paid still
      // uses up its number.
      const auto type = static_cast<BoosterType>(_random.Range(0, 4));
      if (settings.NumCoins() >= kBoosterPrice) {
        coins.SpendCoins(kBoosterPrice);
        settings.SetNumBoosters(type, settings.GetNumBoosters(type) + 1);
      }
      break;
    }
    case 5:
      // With full lives or too few coins the step changes nothing.
      if (settings.NumLives() < manager->gameConfig.maxLives &&
          settings.NumCoins() >= manager->gameConfig.livesRefillCost)
        lives.RefillLives();
      break;
    case 6:
    case 7:
    case 8:
      // Game time and calendar time are separate, so both are moved by the same second, the
      // calendar after the world.
      _world->Advance(1.0);
      _clock->AdvanceSeconds(1.0);
      break;
    default:
      if (_random.Range(0, 2) == 0)
        settings.SetSoundEnabled(!settings.SoundEnabled());
      else
        settings.SetMusicEnabled(!settings.MusicEnabled());
      break;
  }
}

// The starting value is recorded here, before any write can replace it.
RecordingStore::RecordingStore(Entries entries, std::string watchedKey)
    : _entries(std::move(entries)), _watchedKey(std::move(watchedKey)) {
  Watch(_watchedKey);
}

// Must run after the entries have changed, because it reads the value back from them. A key that
// starts missing, is set to "a" and is then deleted leaves {"", "a"}: repeats merge and the order
// is not kept.
void RecordingStore::Watch(std::string_view key) {
  if (key != _watchedKey) return;
  const auto it = _entries.find(key);
  _watched.insert(it == _entries.end() ? std::string() : it->second);
}

void RecordingStore::Set(std::string_view key, std::string_view value) {
  _entries.insert_or_assign(std::string(key), std::string(value));
  Watch(key);
}

std::optional<std::string> RecordingStore::Get(std::string_view key) const {
  const auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> RecordingStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

bool RecordingStore::HasKey(std::string_view key) const {
  return _entries.find(key) != _entries.end();
}

void RecordingStore::DeleteKey(std::string_view key) {
  // Deleting a missing key is harmless, and the watched key's absence is still recorded.
  if (auto it = _entries.find(key); it != _entries.end()) _entries.erase(it);
  Watch(key);
}

void RecordingStore::DeleteAll() {
  _entries.clear();
  Watch(_watchedKey);
}

// The salt comes before the name, the same order that NameOfStoredKey hashes in.
std::string DueMomentKey() {
  return Cryptor::Hash(std::string(SPrefs::STRING_SALT) + std::string(GameSettings::KeyNextLifeTime));
}

// Finds the name by hashing each candidate with its salt until one matches. A key that the run
// starts to write must be listed here with the salt of its value type, or messages show its stored
// form.
std::string NameOfStoredKey(const std::string& storedKey) {
  std::vector<std::pair<std::string, std::string_view>> names{
      {std::string(GameSettings::KeyNumLives), SPrefs::INT_SALT},
      {std::string(GameSettings::KeyNumCoins), SPrefs::INT_SALT},
      {std::string(GameSettings::kKeyNextLevel), SPrefs::INT_SALT},
      {std::string(GameSettings::KeyNextLifeTime), SPrefs::STRING_SALT},
      {std::string(GameSettings::KeySoundEnabled), SPrefs::BOOL_SALT},
      {std::string(GameSettings::KeyMusicEnabled), SPrefs::BOOL_SALT},
      {std::string(GameSettings::KeyNotificationsEnabled), SPrefs::BOOL_SALT},
  };
  for (const auto& e : Brixel::Game::Common::kBoosterTypeNames)
    names.emplace_back(GameSettings::BoosterKey(e.value), SPrefs::INT_SALT);
  // Runs from 1 to 51, one past the last frontier level, which gives 102 names.
  for (int level = 1; level <= kLevels + 1; ++level) {
    names.emplace_back(GameSettings::LevelScoreKey(level), SPrefs::INT_SALT);
    names.emplace_back(GameSettings::LevelStarsKey(level), SPrefs::INT_SALT);
  }
  for (const auto& [name, salt] : names)
    if (Cryptor::Hash(std::string(salt) + name) == storedKey) return name;
  return storedKey;
}

}  // namespace BrixelCrash
