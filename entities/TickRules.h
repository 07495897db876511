#pragma once
#include <cstdint>

#include "platform/Clock.h"

// Timers of the entities hold tick counts. A timer has run out in the first tick in which the
// tick count is strictly past it; the comparison goes through the difference, so it survives
// the 32-bit wrap of the clock.
inline bool HasRunOut(uint32_t deadline, uint32_t now) { return TickAfter(now, deadline); }

// A gate that is 0 until first set (the next fire time, the recharge hold): 0 never blocks,
// however far the clock has run since start-up.
inline bool IsBlocking(uint32_t gate, uint32_t now) { return gate != 0 && TickAfter(gate, now); }
