#pragma once
#include <functional>

// The deliverable's own generator: a linear congruential generator with results in
// [0, RAND_MAX_VALUE], seed 1 until seeded. Code divides by 32767.0, so the range is fixed.
constexpr int RAND_MAX_VALUE = 32767;

int Rand();
void SeedRand(unsigned seed);

// Test seam: while a script is set, Rand returns its values instead (each masked to the range).
void SetRandScript(std::function<int()> script);
void ClearRandScript();
