// The current calendar clock.
#include "platform/engine/Clock.h"

namespace Brixel::Engine {
namespace {
std::shared_ptr<CalendarClock>& CurrentClock() {
  static std::shared_ptr<CalendarClock> clock = std::make_shared<ManualClock>();
  return clock;
}
}  // namespace

CalendarClock& CalendarClock::Current() {
  return *CurrentClock();
}

// Null installs a fresh ManualClock, so Current always has an object to return. Replacing the
// clock can leave references obtained earlier from Current dangling.
void CalendarClock::SetCurrent(std::shared_ptr<CalendarClock> clock) {
  CurrentClock() = clock ? std::move(clock) : std::make_shared<ManualClock>();
}

}  // namespace Brixel::Engine
