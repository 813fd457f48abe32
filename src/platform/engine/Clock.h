// Calendar time for saved moments (such as when the next life is due): the system clock in the
// program, a clock the test sets in tests. Game time never comes from here.
#pragma once

#include <cstdint>
#include <memory>

namespace Brixel::Engine {

// 100-nanosecond ticks, the unit of saved date-times.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to 1970-01-01.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

class CalendarClock {
 public:
  virtual ~CalendarClock() = default;
  // Now, in universal time, as ticks since 0001-01-01 00:00:00.
  virtual int64_t UtcTicks() const = 0;
  // Local time minus universal time, in ticks, at the given universal moment.
  virtual int64_t UtcOffsetTicks(int64_t utcTicks) const = 0;
  int64_t LocalTicks() const {
    int64_t utc = UtcTicks();
    return utc + UtcOffsetTicks(utc);
  }

  static CalendarClock& Current();
  static void SetCurrent(std::shared_ptr<CalendarClock> clock);
};

// A clock that only moves when told to; the default until the program installs the system clock.
class ManualClock : public CalendarClock {
 public:
  explicit ManualClock(int64_t utcTicks = kUnixEpochTicks + 1'767'225'600LL * kTicksPerSecond,
                       int64_t offsetTicks = 0)
      : _utc(utcTicks), _offset(offsetTicks) {}
  int64_t UtcTicks() const override { return _utc; }
  int64_t UtcOffsetTicks(int64_t) const override { return _offset; }
  void SetUtcTicks(int64_t ticks) { _utc = ticks; }
  void SetOffsetTicks(int64_t ticks) { _offset = ticks; }
  void AdvanceSeconds(double seconds) { _utc += static_cast<int64_t>(seconds * kTicksPerSecond); }

 private:
  int64_t _utc;
  int64_t _offset;
};

}  // namespace Brixel::Engine
