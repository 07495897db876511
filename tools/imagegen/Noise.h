#pragma once
#include <cstdint>

// Deterministic noise so that every build draws the same art.
float HashNoise(int x, int y, uint32_t seed);          // 0..1 per integer point
float ValueNoise(float x, float y, uint32_t seed);     // smooth 0..1
float FractalNoise(float x, float y, uint32_t seed, int octaves = 3);

// A small generator for art decisions (not the game's random generator).
class CArtRandom {
 public:
  explicit CArtRandom(uint32_t seed) : m_State(seed * 2654435761u + 1u) {}
  uint32_t Next();
  float Uniform();  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint32_t m_State;
};
