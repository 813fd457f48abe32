// The analytics SDK stand-in: its dependency check thread, in-memory events and the JSON-lines events file.
#include "platform/sdk/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"

namespace Brixel::Engine::Sdk {
namespace {

// Records analytics events in memory and as JSON lines in a file, and runs a dependency check
// whose outcome is a preset value. An event passes from LogEvent through Record and ToJsonLine,
// then under _mutex into the list and on to WriteLine, which appends through a descriptor or feeds
// a replacement file that SetEventsFile or FinishEventsFile puts in place. Checks read their mode
// and result under the same mutex when they start, and their threads stay in _workers until
// JoinWorkers releases and joins them. A file failure sets _fileFailed, which stops file output
// until the next SetEventsFile while the list keeps growing.
std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The folder of a file about to be made; one that cannot be made shows in the file's own failure.
void MakeFolderOf(const std::filesystem::path& path) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "UnavailableOther";
}

bool DependencyCheck::Wait(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(_mutex);
  // The predicate is tested before sleeping, so a finished check returns true even with a zero
  // timeout, and a spurious wakeup does not end the wait.
  return _finished.wait_for(lock, timeout, [this] { return IsDone(); });
}

void DependencyCheck::Finish(DependencyStatus status) {
  {
    std::lock_guard lock(_mutex);
    _status = status;
    // The status is written before this release store, so a thread that sees IsDone reads the
    // final status without the mutex. Storing under the mutex keeps a waiter from missing the
    // notification between its test and its sleep.
    _done.store(true, std::memory_order_release);
  }
  _finished.notify_all();
}

AnalyticsSdk& AnalyticsSdk::Instance() {
  static AnalyticsSdk sdk;
  return sdk;
}

AnalyticsSdk::~AnalyticsSdk() {
  // Joined before the file is closed, because a continuation may still log an event and so open
  // the descriptor again.
  JoinWorkers();
  CloseFile();
}

void AnalyticsSdk::JoinWorkers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(_mutex);
    // Raising the count frees held checks. The threads are swapped out under the mutex but joined
    // without it, since a continuation that logs needs that mutex and the join would never end. A
    // continuation on a worker thread must not get here, as it would join itself.
    ++_releases;
    workers.swap(_workers);
  }
  _releasedChanged.notify_all();
  for (auto& worker : workers) worker.join();
}

std::shared_ptr<DependencyCheck> AnalyticsSdk::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> continuation) {
  auto check = std::make_shared<DependencyCheck>();
  std::unique_lock lock(_mutex);
  // Copied now, so a later SetDependencyCheckResult does not change a check that is already held.
  const DependencyStatus status = _checkResult;
  auto finish = [check, status, continuation = std::move(continuation)] {
    if (continuation) continuation(status);
    check->Finish(status);
  };
  switch (_checkMode) {
    case CheckMode::Synchronous:
      lock.unlock();  // the continuation may call back into the SDK
      finish();
      break;
    case CheckMode::WorkerThread:
      _workers.emplace_back(std::move(finish));
      break;
    case CheckMode::HeldUntilReleased:
      // The count is captured while _mutex is still held, so a release that comes before the
      // thread begins to wait is not lost: with start at 3 and _releases already 4, the wait
      // returns at once.
      _workers.emplace_back([this, finish = std::move(finish), start = _releases] {
        {
          std::unique_lock held(_mutex);
          _releasedChanged.wait(held, [&] { return _releases != start; });
        }
        finish();
      });
      break;
  }
  return check;
}

void AnalyticsSdk::LogEvent(std::string_view name) {
  LogEvent(name, {});
}

void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  // Events logged while collection is off are dropped, not kept for later.
  if (!AnalyticsCollectionEnabled()) return;
  Record(LoggedEvent{std::string(name), parameters});
}

void AnalyticsSdk::Record(LoggedEvent event) {
  const std::string line = ToJsonLine(event);
  std::lock_guard lock(_mutex);
  // One lock covers the list and the file, so both hold the events in the same order.
  _events.push_back(std::move(event));
  WriteLine(line);
}

// Called with _mutex held.
void AnalyticsSdk::WriteLine(const std::string& line) {
  // _fileFailed is tested first, so a missing data directory is looked up and warned about once,
  // not at each event.
  if (_fileFailed || !FindEventsFile() || _eventsFile->empty()) return;
  const std::filesystem::path& path = *_eventsFile;
  if (_replace) {
    // Made at the first event, so a replacing file that receives no events leaves the old one
    // alone.
    if (!_replacement) {
      MakeFolderOf(path);
      _replacement = std::make_unique<ReplacementFile>(path);
    }
    // A failed write is reported once, by FinishEventsFile.
    if (!_replacement->Write(line + "\n")) _fileFailed = true;
    return;
  }
  if (const std::string problem = AppendLine(path, line); !problem.empty()) {
    _fileFailed = true;
    CloseFile();
    Log::Warning("Analytics events file " + path.string() + " cannot be written (" + problem +
                 "); events are kept in memory only.");
  }
}

// Called with _mutex held.
bool AnalyticsSdk::FindEventsFile() {
  // A path that was set counts even when empty. Only an unset one is resolved, and the result is
  // kept, so later environment changes do not move the file.
  if (_eventsFile) return true;
  try {
    _eventsFile = UserDataDirectory() / kDefaultEventsFileName;
  } catch (const std::exception& e) {
    _fileFailed = true;
    Log::Warning(std::string("Analytics events file: no user data directory (") + e.what() +
                 "); events are kept in memory only.");
    return false;
  }
  return true;
}

// Called with _mutex held.
std::string AnalyticsSdk::AppendLine(const std::filesystem::path& path, const std::string& line) {
  if (_fd < 0) {
    MakeFolderOf(path);
    // A link in the file's place is not followed: the events would go wherever it points.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_APPEND, 0644);
    if (_fd < 0) return errno == ELOOP ? "it is a symbolic link" : ErrnoText(errno);
  }
  const std::string text = line + '\n';
  // A write may take only part of the text: if 20 of 50 bytes go out, the next call sends the 30
  // from offset 20. An interrupted call is repeated from the same place.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(_fd, text.data() + done, text.size() - done);
    if (n >= 0)
      done += static_cast<size_t>(n);
    else if (errno != EINTR)
      return ErrnoText(errno);
  }
  return {};
}

// Called with _mutex held.
std::string AnalyticsSdk::FinishReplacement() {
  if (!_replacement) return {};
  const std::string problem = _replacement->Commit();
  _replacement.reset();
  if (problem.empty()) return {};
  _fileFailed = true;
  return "analytics events file " + (_eventsFile ? _eventsFile->string() : std::string()) + ": " + problem +
         "; an older file there is unchanged";
}

void AnalyticsSdk::CloseFile() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

void AnalyticsSdk::SetEventsFile(std::filesystem::path path, bool replace) {
  std::lock_guard lock(_mutex);
  // Commits the pending file while _eventsFile still holds the path that the message names.
  if (const std::string problem = FinishReplacement(); !problem.empty()) Log::Warning(problem);
  CloseFile();
  _eventsFile = std::move(path);
  _replace = replace;
  _fileFailed = false;
}

std::string AnalyticsSdk::FinishEventsFile() {
  std::lock_guard lock(_mutex);
  return FinishReplacement();
}

std::filesystem::path AnalyticsSdk::EventsFile() const {
  std::lock_guard lock(_mutex);
  return _eventsFile.value_or(std::filesystem::path());
}

std::vector<LoggedEvent> AnalyticsSdk::RecordedEvents() const {
  std::lock_guard lock(_mutex);
  return _events;
}

void AnalyticsSdk::ClearRecordedEvents() {
  std::lock_guard lock(_mutex);
  _events.clear();
}

void AnalyticsSdk::SetDependencyCheckMode(CheckMode mode) {
  std::lock_guard lock(_mutex);
  _checkMode = mode;
}

void AnalyticsSdk::SetDependencyCheckResult(DependencyStatus status) {
  std::lock_guard lock(_mutex);
  _checkResult = status;
}

void AnalyticsSdk::ReleaseDependencyChecks() {
  {
    std::lock_guard lock(_mutex);
    // A count rather than a flag: a check started after this release waits for the next one.
    ++_releases;
  }
  _releasedChanged.notify_all();
}

void AnalyticsSdk::ResetForTesting() {
  // Comes before the lock, which JoinWorkers takes itself, and before the clearing, so that events
  // logged by the last continuations are forgotten too.
  JoinWorkers();
  SetAnalyticsCollectionEnabled(false);
  std::lock_guard lock(_mutex);
  _events.clear();
  _checkMode = CheckMode::WorkerThread;
  _checkResult = DependencyStatus::Available;
}

std::string AnalyticsSdk::ToJsonLine(const LoggedEvent& event) {
  // Starts as an object so that an event without parameters gives {} and not null. A repeated
  // parameter name keeps its last value, and a NaN or infinite number is written as null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& parameter : event.parameters)
    std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
  nlohmann::ordered_json line;
  line["event"] = event.name;
  line["params"] = std::move(params);
  // Texts that are not UTF-8 are written with replacement characters rather than losing the event.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Brixel::Engine::Sdk
