#pragma once

// A direction in three dimensions that is renormalised after every change. The zero vector has no
// direction: it stays zero (length 0) until something is added to it.
class CUnitVector3 {
 public:
  CUnitVector3(float x, float y, float z);
  CUnitVector3(const CUnitVector3& other);
  CUnitVector3& operator=(const CUnitVector3& other);

  CUnitVector3& operator+=(const CUnitVector3& other);
  // Adds the raw components (a step of any length, not a unit vector), then renormalises.
  void Add(float x, float y, float z);
  void Normalize();

  float GetX() const { return m_X; }
  float GetY() const { return m_Y; }
  float GetZ() const { return m_Z; }
  float GetLength() const { return m_Length; }

  // Ship configuration 1..8 from the signs of x, y and z (0 counts as positive).
  unsigned GetOctant() const;
  // Percentage of |y| in |x| + |y| + |z|, truncated; 0 for the zero vector.
  int GetShareY() const;

 private:
  float m_X;
  float m_Y;
  float m_Z;
  float m_Length;
};
