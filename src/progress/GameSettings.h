// The typed facade over every saved value of the game, and the interface it implements.
#pragma once

#include <string>
#include <string_view>

#include "board/TileTypes.h"

namespace Brixel::Core {

using Brixel::Game::Common::BoosterType;

// Each getter reads the settings store and each setter writes it at once; nothing is cached.
class IGameSettings {
 public:
  virtual ~IGameSettings() = default;

  virtual int NumLives() const = 0;
  virtual void SetNumLives(int value) = 0;
  virtual int NumCoins() const = 0;
  virtual void SetNumCoins(int value) = 0;
  virtual int NextLevel() const = 0;
  virtual void SetNextLevel(int value) = 0;
  virtual bool MusicEnabled() const = 0;
  virtual void SetMusicEnabled(bool value) = 0;
  virtual bool SoundEnabled() const = 0;
  virtual void SetSoundEnabled(bool value) = 0;
  virtual int AvatarSelected() const = 0;
  virtual void SetAvatarSelected(int value) = 0;
  virtual bool NotificationsEnabled() const = 0;
  virtual void SetNotificationsEnabled(bool value) = 0;
  virtual std::string NextLifeTime() const = 0;
  virtual void SetNextLifeTime(std::string_view value) = 0;
  virtual int GetNumBoosters(BoosterType type) const = 0;
  virtual void SetNumBoosters(BoosterType type, int value) = 0;
  virtual int GetLevelStars(int level) const = 0;
  virtual void SetLevelStars(int level, int stars) = 0;
  virtual int GetLevelScore(int level) const = 0;
  virtual void SetLevelScore(int level, int score) = 0;
};

// The only way the game reads or writes saved values; everything goes through SPrefs.
//
// A saved value that the game counts with and that is out of its range (damaged, or written by something
// else) is read clamped into it: lives from 0, stars from 0 to 3, the next level from 0 to one past the
// highest level id. The stored text itself is left as it is. A next level that is missing or unreadable is
// found again from the best scores, which every won level keeps: one past the last of the levels 1, 2, ...
// that have one (0 when level 1 has none).
class GameSettings final : public IGameSettings {
 public:
  static constexpr std::string_view KeyNumLives = "num_lives";
  static constexpr std::string_view KeyNumCoins = "num_coins";
  static constexpr std::string_view kKeyNextLevel = "next_level";
  static constexpr std::string_view KeySoundEnabled = "sound_enabled";
  static constexpr std::string_view KeyMusicEnabled = "music_enabled";
  static constexpr std::string_view KeyNotificationsEnabled = "notifications_enabled";
  static constexpr std::string_view kKeyAvatarSelected = "avatar_selected";
  static constexpr std::string_view KeyNextLifeTime = "next_life_time";
  static constexpr std::string_view kKeyNumBooster = "num_boosters";
  static constexpr std::string_view KeyLevelStars = "level_stars";
  static constexpr std::string_view kKeyLevelScore = "level_score";

  // The most of one booster a stored stock reads as: far above what a player buys, and low enough that adding
  // a purchase to it cannot overflow.
  static constexpr int kMaxBoosterStock = 1000000;

  // Created on first use and kept for the life of the process.
  static GameSettings& Instance();

  // The logical keys of the per-kind and per-level values, e.g. "num_boosters_Dynamite", "level_stars_12".
  static std::string BoosterKey(BoosterType type);
  static std::string LevelStarsKey(int level);
  static std::string LevelScoreKey(int level);

  int NumLives() const override;
  void SetNumLives(int value) override;
  int NumCoins() const override;
  void SetNumCoins(int value) override;
  int NextLevel() const override;
  void SetNextLevel(int value) override;
  bool MusicEnabled() const override;
  void SetMusicEnabled(bool value) override;
  bool SoundEnabled() const override;
  void SetSoundEnabled(bool value) override;
  int AvatarSelected() const override;
  void SetAvatarSelected(int value) override;
  bool NotificationsEnabled() const override;
  void SetNotificationsEnabled(bool value) override;
  std::string NextLifeTime() const override;
  void SetNextLifeTime(std::string_view value) override;
  int GetNumBoosters(BoosterType type) const override;
  void SetNumBoosters(BoosterType type, int value) override;
  int GetLevelStars(int level) const override;
  void SetLevelStars(int level, int stars) override;
  int GetLevelScore(int level) const override;
  void SetLevelScore(int level, int score) override;

  // The lives countdown rewrites its due moment every second; the store may keep those writes in memory
  // until Flush or its next write, since losing one costs a few seconds at most.
  void SetNextLifeTimeDeferred(std::string_view value);
  // Writes out what the store holds only in memory.
  void Flush();

  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int defaultValue) const;
  void SetBool(std::string_view key, bool value);
  bool GetBool(std::string_view key, bool defaultValue) const;

 private:
  GameSettings() = default;
};

}  // namespace Brixel::Core
