#pragma once
#include <cstdint>

#include "platform/Clock.h"

// Timers of the entities hold tick counts. A timer has run out in the first tick in which the
// tick count is strictly past it; the comparison goes through the difference, so it survives
// the 32-bit wrap of the clock.
inline bool HasRunOut(uint32_t deadline, uint32_t now) { return TickAfter(now, deadline); }

// Gates that are 0 until set: the next fire time and the recharge hold. 0 never blocks,
// however far the clock has run since start-up. A difference of tick counts reads only 2^31 ms
// (24.9 days) either way, so a gate left set that long would read as in the future again: one
// that has run out is cleared when it is examined, and the ships examine theirs every tick.

// The next fire time blocks while it lies after now.
inline bool IsBlocking(uint32_t& gate, uint32_t now) {
  if (gate != 0 && !TickAfter(gate, now)) gate = 0;
  return gate != 0;
}

// The recharge hold holds until now is strictly past it.
inline bool IsHolding(uint32_t& hold, uint32_t now) {
  if (hold != 0 && HasRunOut(hold, now)) hold = 0;
  return hold != 0;
}
