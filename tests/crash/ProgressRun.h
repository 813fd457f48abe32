// A seeded run of a player's progress through the real settings store: what the kill test's writer does
// and what its driver replays to know the old and the new value of every key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Random.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/store/KeyValueStore.h"

namespace BrixelCrash {

using Entries = std::map<std::string, std::string, std::less<>>;

// The game's start-up and its saving code paths, with no window: the manager with its lives and coin systems,
// on whatever store is current, with a calendar clock that moves only with the run. The same seed on the same
// store contents gives the same writes, in the writer and in the driver's replay.
class ProgressRun {
 public:
  explicit ProgressRun(uint64_t seed);
  ~ProgressRun();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  // One step of play, drawn from the seed: a level won (score, stars, next level, coins), a level lost (a
  // life, the countdown), a booster bought, lives refilled, a second of the lives countdown, or a sound
  // setting. A step writes each key at most once, except the countdown's due moment.
  void Step();

 private:
  std::shared_ptr<Brixel::Engine::ManualClock> _clock;
  std::unique_ptr<Brixel::Engine::World> _world;
  Brixel::Engine::Random _random;
};

// A store in memory that also remembers every value one key held, for the replay.
class RecordingStore : public Brixel::Engine::KeyValueStore {
 public:
  RecordingStore(Entries entries, std::string watchedKey);
  void Set(std::string_view key, std::string_view value) override;
  void SetDeferred(std::string_view key, std::string_view value) override { Set(key, value); }
  std::optional<std::string> Get(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override { return true; }
  std::vector<std::string> Keys() const override;
  // The replay has nowhere to keep them: the entries go.
  void SetAside(const std::string&) override { DeleteAll(); }

  const Entries& Contents() const { return _entries; }
  // Every value the watched key held, its first one included ("" standing for no entry).
  const std::set<std::string>& WatchedValues() const { return _watched; }

 private:
  void Watch(std::string_view key);
  Entries _entries;
  std::string _watchedKey;
  std::set<std::string> _watched;
};

// The stored key of the lives countdown's due moment, the one value the store may write late.
std::string DueMomentKey();
// The logical key of a stored key ("num_coins"), for messages; the stored key itself when it is none of ours.
std::string NameOfStoredKey(const std::string& storedKey);

}  // namespace BrixelCrash
