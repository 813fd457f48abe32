// An analytics event: a name and a key → value parameter map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Orvane::Analytics {

// A text field of an event; none until set.
using Text = std::optional<std::string>;

// A parameter value: none, a text, a 32-bit integer or a double. Events only produce the first three; the
// double is there for services' own parameters.
using ParamValue = std::variant<std::monostate, std::string, int32_t, double>;

// Parameters by key. Sorted, so services see them in the same order on every run.
using ParamMap = std::map<std::string, ParamValue, std::less<>>;

class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual std::string Name() const = 0;
  // Built anew from the event's current field values on each call.
  virtual ParamMap Params() const = 0;
};

}  // namespace Orvane::Analytics
