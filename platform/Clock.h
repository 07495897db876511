#pragma once
#include <cstdint>

// Milliseconds from a monotonic clock, truncated to 32 bits (wraps after ~49.7 days).
// Compare tick values by their unsigned difference, never by plain "<".
uint32_t GetTickCount();

// Sleeps at least the given number of milliseconds.
void Sleep(uint32_t ms);

// Test seam: while a fake clock is set, GetTickCount returns its value and Sleep advances it.
void SetFakeTickCount(uint32_t now);
void AdvanceFakeTickCount(uint32_t ms);
void UseRealTickCount();
bool IsFakeTickCount();

// True when tick value a lies after b, wrap-safe.
inline bool TickAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
