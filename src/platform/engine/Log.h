// The engine's log: info, warning and error lines, printed from a chosen level up and captured in tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Brixel::Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  // Safe to call from any thread; sinks are called under the log's lock.
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Replaces the printing sink (default: StandardErrorSink). Returns the previous one.
  static Sink SetSink(Sink sink);
  // The default sink: prints a line on stderr from the printed level up, warnings and errors marked.
  static Sink StandardErrorSink();
  // The lowest level the default sink prints (default: warnings); other sinks see every line.
  static void SetPrintedLevel(LogLevel lowest);
  static bool Printed(LogLevel level);
};

// Captures every line written while it lives (and still passes them to the sink when echo is set).
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear();

 private:
  struct State;
  State* _state;
  Log::Sink _previous;
};

}  // namespace Brixel::Engine
