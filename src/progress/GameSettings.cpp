// The saved values of the game, each read and written through SPrefs under its logical key.
#include "progress/GameSettings.h"

#include <algorithm>

#include "board/Level.h"
#include "progress/SPrefs.h"

namespace Brixel::Core {
namespace {

// The "{0}_{1}" pattern of the per-level keys.
std::string Joined(std::string_view prefix, std::string_view suffix) {
  // Saved values are found by this exact text, so changing the separator or the order would leave
  // existing per-level and per-booster values unread. "level_score" and "7" give "level_score_7".
  std::string key(prefix);
  key.push_back('_');
  key.append(suffix);
  return key;
}

// The highest next level a saved value can name: one past the highest level id.
constexpr int kMaxNextLevel = Brixel::Game::Common::kMaxLevelId + 1;

}  // namespace

GameSettings& GameSettings::Instance() {
  static GameSettings instance;
  return instance;
}

// The kind's ToString text becomes part of the saved key, so changing that text makes an existing
// stock read as 0.
std::string GameSettings::BoosterKey(BoosterType type) {
  return Joined(kKeyNumBooster, Brixel::Game::Common::ToString(type));
}

std::string GameSettings::LevelStarsKey(int level) {
  return Joined(KeyLevelStars, std::to_string(level));
}

std::string GameSettings::LevelScoreKey(int level) {
  return Joined(kKeyLevelScore, std::to_string(level));
}

// A negative stored count reads as 0, but nothing limits it from above here: the configured
// maximum belongs to LivesSystem, whose AddLife can go past it.
int GameSettings::NumLives() const {
  return std::max(GetInt(KeyNumLives, 0), 0);
}
void GameSettings::SetNumLives(int value) {
  SetInt(KeyNumLives, value);
}

int GameSettings::NumCoins() const {
  return std::max(GetInt(KeyNumCoins, 0), 0);
}
void GameSettings::SetNumCoins(int value) {
  SetInt(KeyNumCoins, value);
}

int GameSettings::NextLevel() const {
  // A readable stored value takes precedence over the scores, even when it has to be clamped: -4
  // reads as 0, not as a cue to search.
  if (const auto stored = SPrefs::TryGetInt(kKeyNextLevel)) return std::clamp(*stored, 0, kMaxNextLevel);
  // Only the presence of a score key counts, not its value, and the first gap ends the search:
  // with scores for levels 1, 2, 3 and 5 the result is 4. The bound ends the loop when every level
  // has a score.
  int level = 1;
  while (level < kMaxNextLevel && SPrefs::HasKey(LevelScoreKey(level))) ++level;
  // Still at 1 means level 1 has no score, which reads as 0, the value LevelOutcome::Won takes as
  // level 1.
  return level == 1 ? 0 : level;
}
void GameSettings::SetNextLevel(int value) {
  SetInt(kKeyNextLevel, value);
}

bool GameSettings::MusicEnabled() const {
  return GetBool(KeyMusicEnabled, true);
}
void GameSettings::SetMusicEnabled(bool value) {
  SetBool(KeyMusicEnabled, value);
}

bool GameSettings::SoundEnabled() const {
  return GetBool(KeySoundEnabled, true);
}
void GameSettings::SetSoundEnabled(bool value) {
  SetBool(KeySoundEnabled, value);
}

int GameSettings::AvatarSelected() const {
  return GetInt(kKeyAvatarSelected, 0);
}
void GameSettings::SetAvatarSelected(int value) {
  SetInt(kKeyAvatarSelected, value);
}

bool GameSettings::NotificationsEnabled() const {
  return GetBool(KeyNotificationsEnabled, true);
}
void GameSettings::SetNotificationsEnabled(bool value) {
  SetBool(KeyNotificationsEnabled, value);
}

std::string GameSettings::NextLifeTime() const {
  return GetString(KeyNextLifeTime, "");
}
void GameSettings::SetNextLifeTime(std::string_view value) {
  SetString(KeyNextLifeTime, value);
}
// LivesSystem calls this on each countdown tick and pairs it with Flush every kFlushTicks ticks,
// as well as on focus loss, pause and quit.
void GameSettings::SetNextLifeTimeDeferred(std::string_view value) {
  SPrefs::SetStringDeferred(KeyNextLifeTime, value);
}

void GameSettings::Flush() {
  SPrefs::Flush();
}

// Only the read is clamped; SetNumBoosters passes its value on unchanged.
int GameSettings::GetNumBoosters(BoosterType type) const {
  return std::clamp(GetInt(BoosterKey(type), 0), 0, kMaxBoosterStock);
}
void GameSettings::SetNumBoosters(BoosterType type, int value) {
  SetInt(BoosterKey(type), value);
}

int GameSettings::GetLevelStars(int level) const {
  return std::clamp(GetInt(LevelStarsKey(level), 0), 0, 3);
}
void GameSettings::SetLevelStars(int level, int stars) {
  SetInt(LevelStarsKey(level), stars);
}

// Unlike the stars, the score is not clamped. Reading a missing one as 0 lets
// LevelOutcome::Rewarded save a first score above 0.
int GameSettings::GetLevelScore(int level) const {
  return GetInt(LevelScoreKey(level), 0);
}
void GameSettings::SetLevelScore(int level, int score) {
  SetInt(LevelScoreKey(level), score);
}

void GameSettings::SetString(std::string_view key, std::string_view value) {
  SPrefs::SetString(key, value);
}

std::string GameSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  return SPrefs::GetString(key, defaultValue);
}

void GameSettings::SetInt(std::string_view key, int value) {
  SPrefs::SetInt(key, value);
}

int GameSettings::GetInt(std::string_view key, int defaultValue) const {
  return SPrefs::GetIntCustomSalt(SecretsConfig::Current().intSalt, key, defaultValue);
}

void GameSettings::SetBool(std::string_view key, bool value) {
  SPrefs::SetBool(key, value);
}

bool GameSettings::GetBool(std::string_view key, bool defaultValue) const {
  return SPrefs::GetBool(key, defaultValue);
}

}  // namespace Brixel::Core
