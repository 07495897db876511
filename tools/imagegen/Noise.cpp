/*
 * Builds repeatable noise in layers: HashNoise scrambles a grid point in wrapping unsigned
 * arithmetic, ValueNoise blends the four surrounding points, and FractalNoise sums ever finer
 * copies. CArtRandom is separate and keeps state, so its results depend on the order of calls.
 */
#include "tools/imagegen/Noise.h"

#include <cmath>

float HashNoise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, uint32_t seed) {
  // floor, unlike a plain cast, puts -0.5 in cell -1 and so keeps the fraction within 0..1.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
  float c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + i * 31) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5f;
  }
  // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that restores the 0..1 range.
  return sum / norm;
}

uint32_t CArtRandom::Next() {
  m_State ^= m_State << 13;
  m_State ^= m_State >> 17;
  m_State ^= m_State << 5;
  return m_State;
}

// 24 bits fit a float exactly, and the divisor is one above the largest value, so 1.0 is never
// returned.
float CArtRandom::Uniform() { return (Next() & 0xFFFFFF) / static_cast<float>(0x1000000); }
