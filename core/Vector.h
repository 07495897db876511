#pragma once
#include <cmath>

// A 2D vector with a scratch third component: Normalize stores the length in z and Denormalize
// consumes it. Adding or subtracting a vector caps the result's length at CVector::MAX_LENGTH,
// which is what keeps every velocity at most 50 units per tick; a sum that is not finite is
// dropped, so a velocity built by them stays a finite number.
class CVector {
 public:
  static constexpr float MAX_LENGTH = 50.0f;

  CVector() = default;
  CVector(float x, float y) : m_X(x), m_Y(y) {}
  CVector(const CVector&) = default;
  CVector& operator=(const CVector&) = default;

  // Inline: the per-entity passes (motion, gravity, collision) add vectors millions of times.
  CVector& operator+=(const CVector& v) {
    Assign(m_X + v.m_X, m_Y + v.m_Y);
    return *this;
  }
  CVector& operator-=(const CVector& v) {
    Assign(m_X - v.m_X, m_Y - v.m_Y);
    return *this;
  }
  CVector& operator*=(float s) {
    m_X *= s;
    m_Y *= s;
    return *this;
  }

  float Length() const { return std::sqrt(m_X * m_X + m_Y * m_Y); }
  // Unit length, with the old length kept in z; a zero vector stays as it is.
  void Normalize();
  void Denormalize() {
    m_X *= m_Z;
    m_Y *= m_Z;
    m_Z = 0.0f;
  }
  void Clear() { m_X = m_Y = m_Z = 0.0f; }

  float GetX() const { return m_X; }
  float GetY() const { return m_Y; }
  float GetZ() const { return m_Z; }
  void SetZ(float z) { m_Z = z; }

  // Adds (cos angle, sin angle) and cuts components below 1e-7 to exactly 0.
  void AddDirection(float angle);

  static float Cross(const CVector& a, const CVector& b) { return a.m_X * b.m_Y - b.m_X * a.m_Y; }

  float m_X = 0.0f;
  float m_Y = 0.0f;
  float m_Z = 0.0f;

 private:
  // Stores the sum when it is finite, capped.
  void Assign(float x, float y) {
    // A step that is not a number (an infinite pull, a heading that is not a number) is
    // dropped: a velocity that is not finite would never become one again.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    m_X = x;
    m_Y = y;
    if (Length() > MAX_LENGTH) CapLength();
  }
  // Scales a vector longer than MAX_LENGTH to that length.
  void CapLength();
};

inline void VectorAdd(CVector& out, const CVector& a, const CVector& b) {
  out.m_X = a.m_X + b.m_X;
  out.m_Y = a.m_Y + b.m_Y;
}

inline float VectorDot(const CVector& a, const CVector& b) { return a.m_X * b.m_X + a.m_Y * b.m_Y; }

inline CVector& VectorScale(CVector& v, float s) {
  v.m_X *= s;
  v.m_Y *= s;
  return v;
}
