// Lives: the capped count, the regeneration countdown (also across runs), refills and their subscribers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"

namespace Brixel::Core {

// A span of whole or fractional seconds in 100-ns ticks.
struct TimeSpan {
  int64_t ticks = 0;
  static TimeSpan FromSeconds(int64_t s) { return {s * Brixel::Engine::kTicksPerSecond}; }
  int64_t TotalSecondsTruncated() const { return ticks / Brixel::Engine::kTicksPerSecond; }
  int Minutes() const { return static_cast<int>((TotalSecondsTruncated() / 60) % 60); }
  int Seconds() const { return static_cast<int>(TotalSecondsTruncated() % 60); }
  friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// "{0:D2}:{1:D2}" of the minutes and seconds components (hours are not shown).
std::string FormatCountdown(TimeSpan span);

class LivesSystem : public Brixel::Engine::Component {
 public:
  using UpdateCallback = std::function<void(TimeSpan, int)>;
  using FinishCallback = std::function<void(int)>;
  using SubscriptionId = int;

  void RemoveLife();
  void RefillLives();
  void AddLife();
  void CheckLives();
  void StartCountdown(int timeToNextLife);
  void StopCountdown();
  void SetTimeToNextLife(int seconds);
  SubscriptionId Subscribe(UpdateCallback updateCallback, FinishCallback finishCallback);
  void Unsubscribe(SubscriptionId id);

  bool RunningCountdown() const { return _runningCountdown; }
  TimeSpan TimeLeft() const { return _timeSpan; }

  // The countdown's due moment is written to disk at most every kFlushTicks ticks; these write it at once.
  static constexpr int kFlushTicks = 5;

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  int Cap() const;
  int Step() const;
  void NotifyUpdated();
  void NotifyFinished();

  TimeSpan _timeSpan;
  bool _runningCountdown = false;
  double _accTime = 0;
  int _ticksSinceFlush = 0;
  std::vector<std::pair<SubscriptionId, UpdateCallback>> _onCountdownUpdated;
  std::vector<std::pair<SubscriptionId, FinishCallback>> _onCountdownFinished;
  SubscriptionId _nextId = 1;
};

}  // namespace Brixel::Core
