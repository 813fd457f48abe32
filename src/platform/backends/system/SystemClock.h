// The machine's real calendar clock and time zone, for the program (never for tests).
#pragma once

#include "platform/engine/Clock.h"

namespace Brixel::Engine {

class SystemClock : public CalendarClock {
 public:
  int64_t UtcTicks() const override;
  int64_t UtcOffsetTicks(int64_t utcTicks) const override;
};

}  // namespace Brixel::Engine
