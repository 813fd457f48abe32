// System calendar clock: universal time from the system clock, the offset from the local time zone.
#include "platform/backends/system/SystemClock.h"

#include <chrono>
#include <ctime>

namespace Brixel::Engine {

int64_t SystemClock::UtcTicks() const {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

int64_t SystemClock::UtcOffsetTicks(int64_t utcTicks) const {
  std::time_t t = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

}  // namespace Brixel::Engine
