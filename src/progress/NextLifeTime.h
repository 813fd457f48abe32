// The saved form of a local date-time: 64-bit ticks in universal time with the local-time marker bit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Clock.h"

namespace Brixel::Core {

// Marker of a local-time value (bit 63) and the 62-bit tick range below it.
inline constexpr uint64_t kLocalMask = 0x8000000000000000ULL;
inline constexpr int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFLL;
inline constexpr int64_t kTicksCeiling = 0x4000000000000000LL;
inline constexpr int64_t kTicksPerDay = 864'000'000'000LL;

// Local ticks → saved 64-bit value; the clock gives the offset from universal time.
int64_t LocalTicksToBinary(int64_t localTicks, const Brixel::Engine::CalendarClock& clock);
// Saved 64-bit value → local ticks with the clock's current offset.
int64_t BinaryToLocalTicks(int64_t binary, const Brixel::Engine::CalendarClock& clock);

// Decimal text of the saved value; nullopt when the text is not a 64-bit integer.
std::optional<int64_t> ParseBinary(std::string_view text);

}  // namespace Brixel::Core
