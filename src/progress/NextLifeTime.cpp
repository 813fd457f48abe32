// Conversions of the saved next-life moment.
#include "progress/NextLifeTime.h"

#include <charconv>

namespace Brixel::Core {

int64_t LocalTicksToBinary(int64_t localTicks, const Brixel::Engine::CalendarClock& clock) {
  // The offset is that of the local moment; taking it at the guessed universal moment is exact
  // except within an hour of a daylight-saving change, as on the platforms this format comes from.
  int64_t offset = clock.UtcOffsetTicks(localTicks);
  int64_t ticks = localTicks - offset;
  if (ticks < 0) ticks += kTicksCeiling;
  return static_cast<int64_t>(static_cast<uint64_t>(ticks & kTicksMask) | kLocalMask);
}

int64_t BinaryToLocalTicks(int64_t binary, const Brixel::Engine::CalendarClock& clock) {
  int64_t ticks = binary & kTicksMask;
  if ((static_cast<uint64_t>(binary) & kLocalMask) == 0) return ticks;  // a universal or unspecified value
  if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
  return ticks + clock.UtcOffsetTicks(ticks);
}

std::optional<int64_t> ParseBinary(std::string_view text) {
  int64_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace Brixel::Core
