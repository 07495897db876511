/*
 * Keeps a direction at unit length by running Normalize after construction, copying and adding,
 * and derives an octant and a percentage from its components.
 */
#include "core/UnitVector3.h"

#include <cmath>

CUnitVector3::CUnitVector3(float x, float y, float z) : m_X(x), m_Y(y), m_Z(z), m_Length(0.0f) { Normalize(); }

CUnitVector3::CUnitVector3(const CUnitVector3& other)
    : m_X(other.m_X), m_Y(other.m_Y), m_Z(other.m_Z), m_Length(0.0f) {
  Normalize();
}

CUnitVector3& CUnitVector3::operator=(const CUnitVector3& other) {
  m_X = other.m_X;
  m_Y = other.m_Y;
  m_Z = other.m_Z;
  Normalize();
  return *this;
}

CUnitVector3& CUnitVector3::operator+=(const CUnitVector3& other) {
  Add(other.m_X, other.m_Y, other.m_Z);
  return *this;
}

// Adding (0, 1, 0) to (1, 0, 0) gives about (0.707, 0.707, 0).
void CUnitVector3::Add(float x, float y, float z) {
  m_X += x;
  m_Y += y;
  m_Z += z;
  Normalize();
}

void CUnitVector3::Normalize() {
  // Squaring can overflow: a component of 1e20 makes the length infinite, and the vector becomes
  // zero.
  float length = std::sqrt(m_X * m_X + m_Y * m_Y + m_Z * m_Z);
  // A zero (or non-finite) length has no direction to keep: the vector becomes zero rather than NaN.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    m_X = m_Y = m_Z = 0.0f;
    m_Length = 0.0f;
    return;
  }
  m_X /= length;
  m_Y /= length;
  m_Z /= length;
  m_Length = std::sqrt(m_X * m_X + m_Y * m_Y + m_Z * m_Z);
}

// Signs (-, +, -) give 7. The zero vector counts as positive throughout and gives 1.
unsigned CUnitVector3::GetOctant() const {
  const bool x = m_X >= 0.0f;
  const bool y = m_Y >= 0.0f;
  const bool z = m_Z >= 0.0f;
  if (z) {
    if (y) return x ? 1 : 2;
    return x ? 4 : 3;
  }
  if (y) return x ? 8 : 7;
  return x ? 5 : 6;
}

int CUnitVector3::GetShareY() const {
  const float sum = std::fabs(m_X) + std::fabs(m_Y) + std::fabs(m_Z);
  if (!(sum > 0.0f)) return 0;
  // For (0.6, 0.8, 0) this is 80 / 1.4, truncated to 57.
  return static_cast<int>(std::fabs(m_Y) * 100.0f / sum);
}
