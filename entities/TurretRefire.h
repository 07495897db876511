#pragma once
#include <cstdint>

// The one refire timer that every turret of the process shares: a shot is allowed when 250 ms
// have passed since the last turret shot, and the first shot at once.
class CTurretRefire {
 public:
  static constexpr uint32_t REFIRE_MS = 250;

  // True when a shot may leave now; the shot is then counted.
  static bool TryShot(uint32_t now) {
    if (s_HasShot && now - s_LastShot < REFIRE_MS) return false;
    s_HasShot = true;
    s_LastShot = now;
    return true;
  }
  // Back to "no turret has fired yet".
  static void Reset() { s_HasShot = false; }

 private:
  static inline bool s_HasShot = false;
  static inline uint32_t s_LastShot = 0;
};
