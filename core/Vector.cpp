/*
 * Does the vector work that needs more than a line: reduction to a unit direction, the cap behind
 * every checked sum, and a unit step along a heading.
 */
#include "core/Vector.h"

#include <cmath>

void CVector::Normalize() {
  const float len = Length();
  if (len == 0.0f) return;
  m_X /= len;
  m_Y /= len;
  m_Z = len;
}

void CVector::CapLength() {
  const float length = Length();
  if (!(length > MAX_LENGTH)) return;
  if (std::isfinite(length)) {
    Normalize();
    // Normalize left the old length in z, so swapping it makes Denormalize stretch to 50: (60, 80)
    // becomes (30, 40).
    m_Z = MAX_LENGTH;
    Denormalize();
    return;
  }
  // Finite components whose squares overflow a float: the direction in double precision.
  const double exact = std::hypot(static_cast<double>(m_X), static_cast<double>(m_Y));
  m_X = static_cast<float>(m_X / exact * MAX_LENGTH);
  m_Y = static_cast<float>(m_Y / exact * MAX_LENGTH);
  m_Z = 0.0f;
}

void CVector::AddDirection(float angle) {
  *this += CVector(std::cos(angle), std::sin(angle));
  if (std::fabs(m_X) < 1e-7f) m_X = 0.0f;
  if (std::fabs(m_Y) < 1e-7f) m_Y = 0.0f;
}
