// A local stand-in for the analytics SDK: a threaded dependency check, events in memory and in a JSON-lines
// file.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/store/OutputFile.h"

namespace Brixel::Engine::Sdk {

// The outcome of the dependency check; only Available lets analytics run.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

std::string_view ToString(DependencyStatus status);

// One typed event parameter.
struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  bool operator==(const Parameter&) const = default;
};

struct LoggedEvent {
  std::string name;
  std::vector<Parameter> parameters;

  bool operator==(const LoggedEvent&) const = default;
};

// A running or finished dependency check.
class DependencyCheck {
 public:
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  // Meaningful once IsDone.
  DependencyStatus Status() const { return _status; }
  // Waits until the check and its continuation have finished; false when the timeout came first.
  bool Wait(std::chrono::milliseconds timeout) const;

 private:
  friend class AnalyticsSdk;
  void Finish(DependencyStatus status);

  DependencyStatus _status = DependencyStatus::UnavailableOther;
  std::atomic<bool> _done{false};
  mutable std::mutex _mutex;
  mutable std::condition_variable _finished;
};

// The process's analytics SDK. Every operation may be called from any thread.
//
// Events are recorded only while collection is on. Each one goes to the in-memory list (RecordedEvents) and,
// as one line {"event": NAME, "params": {KEY: VALUE, ...}} (numbers as JSON numbers, texts as strings), to
// the events file, flushed at once so that a crash loses nothing already logged. The file is by default
// "events.jsonl" in the user's data directory, resolved at the first event. When it cannot be written, one
// warning naming the path is logged and the events stay in memory only.
class AnalyticsSdk {
 public:
  static constexpr std::string_view kEventScreenView = "screen_view";
  static constexpr std::string_view kParameterScreenName = "screen_name";
  static constexpr std::string_view kParameterValue = "value";
  static constexpr std::string_view kDefaultEventsFileName = "events.jsonl";

  // How the dependency check runs.
  enum class CheckMode {
    WorkerThread,       // on its own thread, finishing at once (the normal mode)
    Synchronous,        // inside the call, on the caller's thread (deterministic runs)
    HeldUntilReleased,  // on its own thread, finishing only at ReleaseDependencyChecks (tests of the wait)
  };

  static AnalyticsSdk& Instance();

  AnalyticsSdk() = default;
  // Releases held checks and joins their threads.
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // Starts the check-and-fix of the SDK's dependencies. The continuation runs with the status on the thread
  // that finishes the check, before the returned check counts as done.
  std::shared_ptr<DependencyCheck> CheckAndFixDependenciesAsync(
      std::function<void(DependencyStatus)> continuation);

  void SetAnalyticsCollectionEnabled(bool enabled) {
    _collectionEnabled.store(enabled, std::memory_order_release);
  }
  bool AnalyticsCollectionEnabled() const { return _collectionEnabled.load(std::memory_order_acquire); }

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);

  // Where events are appended from the next event on. With replace, they go to a new file instead, which
  // takes the old one's place at FinishEventsFile (or the next SetEventsFile); a failed write leaves the old
  // file whole. An empty path keeps events in memory only.
  void SetEventsFile(std::filesystem::path path, bool replace = false);
  // Puts the events of a replacing events file in place: empty when done or when there is nothing to do,
  // otherwise why not (the old file is then unchanged).
  std::string FinishEventsFile();
  // The file events go to (the default one once it has been resolved); empty when none.
  std::filesystem::path EventsFile() const;

  std::vector<LoggedEvent> RecordedEvents() const;
  void ClearRecordedEvents();

  // Settings of the checks started from now on.
  void SetDependencyCheckMode(CheckMode mode);
  void SetDependencyCheckResult(DependencyStatus status);
  // Lets held checks finish.
  void ReleaseDependencyChecks();

  // For tests: finishes and joins every check, forgets the recorded events, switches collection off and
  // restores the check settings. The events file setting is kept, so a test run never falls back to the
  // player's data directory by resetting.
  void ResetForTesting();

  // One event as its JSON line (without the line break).
  static std::string ToJsonLine(const LoggedEvent& event);

 private:
  void Record(LoggedEvent event);
  void WriteLine(const std::string& line);
  // Whether there is a file to write the events to: the one set, else the user data folder's.
  bool FindEventsFile();
  // Appends the line to the events file, opened at the first line: empty, or what went wrong.
  std::string AppendLine(const std::filesystem::path& path, const std::string& line);
  std::string FinishReplacement();
  void CloseFile();
  void JoinWorkers();

  std::atomic<bool> _collectionEnabled{false};

  mutable std::mutex _mutex;  // everything below
  std::vector<LoggedEvent> _events;
  std::optional<std::filesystem::path> _eventsFile;  // none: the default, not resolved yet
  int _fd = -1;                                      // the events file, once opened
  bool _fileFailed = false;
  bool _replace = false;
  std::unique_ptr<ReplacementFile> _replacement;  // with _replace, from the first event on
  CheckMode _checkMode = CheckMode::WorkerThread;
  DependencyStatus _checkResult = DependencyStatus::Available;
  uint64_t _releases = 0;  // raised by each release; a held check waits for it to change
  std::condition_variable _releasedChanged;
  std::vector<std::thread> _workers;
};

}  // namespace Brixel::Engine::Sdk
