// The engine log's sinks and capture.
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Brixel::Engine {
namespace {

// A function-local static is built on first use, so logging works even from the initializers of
// other static objects.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// Atomic because Printed reads it without taking the log's lock.
std::atomic<LogLevel> gPrintedLevel{LogLevel::Warning};

// The reference is to the shared sink itself, so callers hold LogMutex for as long as they use it.
Log::Sink& CurrentSink() {
  static Log::Sink sink = Log::StandardErrorSink();
  return sink;
}

}  // namespace

Log::Sink Log::StandardErrorSink() {
  return [](const LogLine& line) {
    if (!Log::Printed(line.level)) return;
    const char* prefix = line.level == LogLevel::Warning ? "warning: "
                         : line.level == LogLevel::Error ? "error: "
                                                         : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
  };
}

void Log::Write(LogLevel level, std::string_view text) {
  // Held through the sink call, so lines from different threads reach the sink one at a time, and
  // SetSink cannot replace a sink while it runs.
  std::lock_guard lock(LogMutex());
  LogLine line{level, std::string(text)};
  // An empty sink is allowed and drops the line.
  if (CurrentSink()) CurrentSink()(line);
}

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetPrintedLevel(LogLevel lowest) {
  gPrintedLevel = lowest;
}

bool Log::Printed(LogLevel level) {
  return level >= gPrintedLevel.load();
}

// Has a mutex of its own because the readers below do not take the log's lock.
struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

LogCapture::LogCapture(bool echo) : _state(new State) {
  State* state = _state;
  // The earlier sink is kept twice: _previous for the destructor to put back, and this shared copy
  // for the echo. The copy is filled before the capturing lambda is installed, so the lambda never
  // sees it unset.
  auto previous = std::make_shared<Log::Sink>();
  _previous = Log::SetSink(nullptr);
  *previous = _previous;
  Log::SetSink([state, previous, echo](const LogLine& line) {
    {
      // The lock's scope ends before the echo, so the earlier sink runs without the capture's
      // mutex held.
      std::lock_guard lock(state->mutex);
      state->lines.push_back(line);
    }
    if (echo && *previous) (*previous)(line);
  });
}

LogCapture::~LogCapture() {
  // The sink goes first: SetSink waits for a write in progress, and after it no new line can reach
  // the state that is deleted next.
  Log::SetSink(std::move(_previous));
  delete _state;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_state->mutex);
  return _state->lines;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  std::lock_guard lock(_state->mutex);
  for (const auto& l : _state->lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  // Takes no lock here because Count does, and std::mutex cannot be locked twice by one thread.
  return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(_state->mutex);
  int n = 0;
  // Counts matching lines, not occurrences: a line that holds the text twice adds one.
  for (const auto& l : _state->lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_state->mutex);
  _state->lines.clear();
}

}  // namespace Brixel::Engine
