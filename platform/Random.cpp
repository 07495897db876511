/*
 * Returns numbers from a script when one is set, otherwise from a linear congruential generator
 * that SeedRand restarts.
 */
#include "platform/Random.h"

#include <cstdint>
#include <utility>

namespace {
uint32_t g_RandState = 1;
std::function<int()> g_RandScript;
}

int Rand() {
  if (g_RandScript) return g_RandScript() & RAND_MAX_VALUE;
  g_RandState = g_RandState * 214013u + 2531011u;
  // From seed 1 the state becomes 2745024, and its bits 16 to 30 give 41.
  return static_cast<int>((g_RandState >> 16) & 0x7FFF);
}

void SeedRand(unsigned seed) { g_RandState = seed; }

void SetRandScript(std::function<int()> script) { g_RandScript = std::move(script); }

void ClearRandScript() { g_RandScript = nullptr; }
