// Lives regeneration: a one-second tick while running, and credit for time passed while closed.
#include "progress/LivesSystem.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/engine/World.h"
#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/LevelOutcome.h"
#include "progress/NextLifeTime.h"
#include "progress/PuzzleMatchManager.h"
#include "progress/SPrefs.h"

namespace Brixel::Core {
using Brixel::Engine::CalendarClock;
using Brixel::Engine::kTicksPerSecond;

namespace {

// The saved text of the moment `seconds` from now.
std::string NextLifeTimeText(int seconds) {
  const CalendarClock& clock = CalendarClock::Current();
  int64_t due = clock.LocalTicks() + static_cast<int64_t>(seconds) * kTicksPerSecond;
  return std::to_string(LocalTicksToBinary(due, clock));
}

}  // namespace

std::string FormatCountdown(TimeSpan span) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", span.Minutes(), span.Seconds());
  return buffer;
}

int LivesSystem::Cap() const {
  auto* manager = PuzzleMatchManager::Instance();
  return manager ? manager->gameConfig.maxLives : 0;
}

int LivesSystem::Step() const {
  auto* manager = PuzzleMatchManager::Instance();
  return manager ? manager->gameConfig.timeToNextLife : 0;
}

void LivesSystem::Start() {
  CheckLives();
}

void LivesSystem::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) GameSettings::Instance().Flush();
}

void LivesSystem::OnApplicationPause(bool paused) {
  // A paused application may be ended without another word, so the due moment goes to disk first.
  if (paused)
    GameSettings::Instance().Flush();
  else
    CheckLives();
}

void LivesSystem::OnApplicationQuit() {
  // Leaving the application in the middle of a level costs the life the level would have; a level already
  // won or lost has had its say.
  if (LevelOutcome::Undecided()) LevelOutcome::Lost();
  GameSettings::Instance().Flush();
}

void LivesSystem::Update() {
  if (!_runningCountdown) return;
  _accTime += gameObject->GetWorld().DeltaTime();
  // Sixty summed steps can fall a hair short of one second; that must still tick on the 60th frame.
  if (_accTime + 1e-6 < 1.0) return;
  _accTime = 0;
  _timeSpan.ticks -= kTicksPerSecond;
  // The due moment hardly moves from tick to tick; a kill loses a few seconds of drift at most, so most
  // ticks cost no disk write.
  const std::string due = NextLifeTimeText(static_cast<int>(_timeSpan.TotalSecondsTruncated()));
  GameSettings::Instance().SetNextLifeTimeDeferred(due);
  if (++_ticksSinceFlush >= kFlushTicks) {
    _ticksSinceFlush = 0;
    GameSettings::Instance().Flush();
  }
  NotifyUpdated();
  // A countdown started at 0 s (or below) also ends here, instead of running on forever.
  if (_timeSpan.TotalSecondsTruncated() <= 0) {
    StopCountdown();
    AddLife();
  }
}

void LivesSystem::RemoveLife() {
  auto& settings = GameSettings::Instance();
  int lives = std::max(settings.NumLives() - 1, 0);
  settings.SetNumLives(lives);
  if (lives < Cap() && !_runningCountdown) StartCountdown(Step());
}

void LivesSystem::RefillLives() {
  GameSettings::Instance().SetNumLives(Cap());
  if (auto* manager = PuzzleMatchManager::Instance())
    if (manager->coinsSystem) manager->coinsSystem->SpendCoins(manager->gameConfig.livesRefillCost);
  StopCountdown();
}

void LivesSystem::AddLife() {
  auto& settings = GameSettings::Instance();
  int lives = settings.NumLives();
  if (lives < std::numeric_limits<int>::max()) ++lives;
  settings.SetNumLives(lives);
  if (lives >= Cap())
    StopCountdown();
  else if (!_runningCountdown)
    StartCountdown(Step());
}

void LivesSystem::CheckLives() {
  _runningCountdown = false;
  auto& settings = GameSettings::Instance();
  int lives = settings.NumLives();
  int cap = Cap();
  if (lives >= cap) return;
  int step = std::max(Step(), 1);
  // Without a due moment that can be read (never saved, or damaged) the lives would never come back:
  // regeneration starts from now.
  std::optional<int64_t> binary;
  if (SPrefs::HasKey(std::string(GameSettings::KeyNextLifeTime)))
    binary = ParseBinary(settings.NextLifeTime());
  if (!binary) {
    StartCountdown(step);
    return;
  }
  const CalendarClock& clock = CalendarClock::Current();
  int64_t due = BinaryToLocalTicks(*binary, clock);
  int64_t now = clock.LocalTicks();
  if (due > now) {
    // The game never saves a moment more than one step ahead; one further off (a clock set back, or a
    // damaged value) waits one step, not years.
    StartCountdown(static_cast<int>(std::min<int64_t>(TimeSpan{due - now}.TotalSecondsTruncated(), step)));
    return;
  }
  int64_t elapsed = TimeSpan{now - due}.TotalSecondsTruncated();
  int64_t gained = elapsed / step + 1;
  int64_t total = lives + gained;
  settings.SetNumLives(static_cast<int>(std::min<int64_t>(total, cap)));
  if (total < cap) StartCountdown(static_cast<int>(step - elapsed % step));
  NotifyFinished();
}

void LivesSystem::StartCountdown(int timeToNextLife) {
  SetTimeToNextLife(timeToNextLife);
  _timeSpan = TimeSpan::FromSeconds(timeToNextLife);
  _runningCountdown = true;
  NotifyUpdated();
}

void LivesSystem::StopCountdown() {
  _runningCountdown = false;
  NotifyFinished();
}

void LivesSystem::SetTimeToNextLife(int seconds) {
  GameSettings::Instance().SetNextLifeTime(NextLifeTimeText(seconds));
  _ticksSinceFlush = 0;
}

LivesSystem::SubscriptionId LivesSystem::Subscribe(UpdateCallback updateCallback,
                                                   FinishCallback finishCallback) {
  SubscriptionId id = _nextId++;
  _onCountdownUpdated.emplace_back(id, std::move(updateCallback));
  _onCountdownFinished.emplace_back(id, std::move(finishCallback));
  if (GameSettings::Instance().NumLives() >= Cap())
    NotifyFinished();
  else
    NotifyUpdated();
  return id;
}

void LivesSystem::Unsubscribe(SubscriptionId id) {
  std::erase_if(_onCountdownUpdated, [id](const auto& e) { return e.first == id; });
  std::erase_if(_onCountdownFinished, [id](const auto& e) { return e.first == id; });
}

void LivesSystem::NotifyUpdated() {
  int lives = GameSettings::Instance().NumLives();
  auto callbacks = _onCountdownUpdated;
  for (auto& [id, cb] : callbacks)
    if (cb) cb(_timeSpan, lives);
}

void LivesSystem::NotifyFinished() {
  int lives = GameSettings::Instance().NumLives();
  auto callbacks = _onCountdownFinished;
  for (auto& [id, cb] : callbacks)
    if (cb) cb(lives);
}

}  // namespace Brixel::Core
