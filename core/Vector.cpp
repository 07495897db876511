#include "core/Vector.h"

#include <cmath>

CVector& CVector::operator+=(const CVector& v) {
  m_X += v.m_X;
  m_Y += v.m_Y;
  CapLength();
  return *this;
}

CVector& CVector::operator-=(const CVector& v) {
  m_X -= v.m_X;
  m_Y -= v.m_Y;
  CapLength();
  return *this;
}

float CVector::Length() const { return std::sqrt(m_X * m_X + m_Y * m_Y); }

void CVector::Normalize() {
  const float len = Length();
  if (len == 0.0f) return;
  m_X /= len;
  m_Y /= len;
  m_Z = len;
}

void CVector::CapLength() {
  if (Length() > MAX_LENGTH) {
    Normalize();
    m_Z = MAX_LENGTH;
    Denormalize();
  }
}

void CVector::AddDirection(float angle) {
  *this += CVector(std::cos(angle), std::sin(angle));
  if (std::fabs(m_X) < 1e-7f) m_X = 0.0f;
  if (std::fabs(m_Y) < 1e-7f) m_Y = 0.0f;
}
