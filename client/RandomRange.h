#pragma once
#include "platform/Random.h"

// A value from base to base + range, from the program's generator.
inline int RandomRange(int base, int range) {
  return static_cast<int>(static_cast<double>(Rand()) / 32767.0 * range + base);
}
