#pragma once
#include <algorithm>
#include <cstdint>

// A sum that stops at the ends of the 32-bit range instead of wrapping: the energy, cost and
// damage values the rules add come from the server's configuration, which may reach those ends.
inline int32_t SaturatingSum(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
