// A tagged logger: "[" + tag + "] - " + message, as a plain line or as a warning.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace Orvane::Helpers {

class LoggerHelper {
 public:
  explicit LoggerHelper(std::string tag) : _tag(std::move(tag)) {}
  void Log(std::string_view message) const { Brixel::Engine::Log::Info(Format(message)); }
  void Warning(std::string_view message) const { Brixel::Engine::Log::Warning(Format(message)); }
  const std::string& Tag() const { return _tag; }

 private:
  std::string Format(std::string_view message) const { return "[" + _tag + "] - " + std::string(message); }
  std::string _tag;
};

}  // namespace Orvane::Helpers
