/*
 * Checks CVector against exact or near-exact results. Adding and subtracting through the operators
 * limits the length to 50 and ignores a step whose sum is not finite, while scaling and the free
 * VectorAdd leave the length alone. Normalize and Denormalize form a pair that parks the length in
 * Z and takes it back. Each test builds its own vectors, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/Vector.h"

namespace {

TEST(Vector, AdditionAndSubtractionCapTheLength) {
  // The first row has length 56.57 before the cap, so both components shrink by 50 / 56.57, from
  // 40 to 35.355339.
  const struct {
    CVector start, delta;
    bool subtract;
    float x, y;
  } rows[] = {
      {{0, 0}, {40, 40}, false, 35.355339f, 35.355339f},
      {{0, 0}, {30, 0}, false, 30.0f, 0.0f},
      {{0, 0}, {50, 0}, false, 50.0f, 0.0f},
      {{0, 0}, {0, 60}, false, 0.0f, 50.0f},
      {{30, 0}, {0, 40}, false, 30.0f, 40.0f},    // exactly 50
      {{30, 0}, {-40, 0}, true, 50.0f, 0.0f},     // 70 capped
      {{10, 10}, {-20, 0}, true, 30.0f, 10.0f},
      {{-100, 0}, {0, 0}, false, -50.0f, 0.0f},   // an over-long start is capped by any addition
  };
  for (const auto& row : rows) {
    CVector v = row.start;
    if (row.subtract) {
      v -= row.delta;
    } else {
      v += row.delta;
    }
    EXPECT_NEAR(v.GetX(), row.x, 1e-4f);
    EXPECT_NEAR(v.GetY(), row.y, 1e-4f);
    EXPECT_LE(v.Length(), 50.0f + 1e-4f);
  }
  CVector capped;
  capped += CVector(40, 40);
  EXPECT_EQ(capped.GetZ(), 0.0f);
  EXPECT_NEAR(capped.Length(), 50.0f, 1e-4f);
}

TEST(Vector, SumsThatAreNotFiniteAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const CVector& step : {CVector(inf, 0), CVector(0, -inf), CVector(nan, 1), CVector(1, nan)}) {
    // At length 5 the cap plays no part, so an unchanged (3, 4) can only mean that the whole step
    // was dropped, its finite component included.
    CVector v(3, 4);
    v += step;
    EXPECT_EQ(v.GetX(), 3.0f);
    EXPECT_EQ(v.GetY(), 4.0f);
    v -= step;
    EXPECT_EQ(v.GetX(), 3.0f);
    EXPECT_EQ(v.GetY(), 4.0f);
  }
  CVector heading;
  heading.AddDirection(inf);  // cos and sin of it are not numbers
  EXPECT_EQ(heading.GetX(), 0.0f);
  EXPECT_EQ(heading.GetY(), 0.0f);
}

TEST(Vector, HugeFiniteSumsKeepTheirDirection) {
  // The squares overflow a float: the cap still gives length 50 along the sum.
  CVector v;
  v += CVector(FLT_MAX, FLT_MAX);
  EXPECT_NEAR(v.GetX(), 35.355339f, 1e-4f);
  EXPECT_NEAR(v.GetY(), 35.355339f, 1e-4f);
  CVector w(0, 10);
  // The start's y of 10 is negligible beside the step, so the result must point almost straight
  // along negative x.
  w -= CVector(FLT_MAX * 0.6f, 0);
  EXPECT_NEAR(w.Length(), 50.0f, 1e-3f);
  EXPECT_LT(w.GetX(), -49.0f);
}

TEST(Vector, NormalizeKeepsTheLengthInZ) {
  CVector v(3, 4);
  v.Normalize();
  EXPECT_FLOAT_EQ(v.GetX(), 0.6f);
  EXPECT_FLOAT_EQ(v.GetY(), 0.8f);
  EXPECT_FLOAT_EQ(v.GetZ(), 5.0f);
  v.Denormalize();
  EXPECT_FLOAT_EQ(v.GetX(), 3.0f);
  EXPECT_FLOAT_EQ(v.GetY(), 4.0f);
  EXPECT_EQ(v.GetZ(), 0.0f);

  // A zero vector has no direction to divide out, so Normalize leaves it as it is, and Z keeps 7
  // instead of receiving the length 0.
  CVector zero;
  zero.SetZ(7.0f);
  zero.Normalize();
  EXPECT_EQ(zero.GetX(), 0.0f);
  EXPECT_EQ(zero.GetY(), 0.0f);
  EXPECT_EQ(zero.GetZ(), 7.0f);
  zero.Clear();
  EXPECT_EQ(zero.GetZ(), 0.0f);
}

TEST(Vector, AddDirectionCutsTinyComponents) {
  constexpr float pi = std::numbers::pi_v<float>;
  const struct {
    float angle, x, y;
  } rows[] = {{0, 1, 0}, {pi / 2, 0, 1}, {pi, -1, 0}, {-pi / 2, 0, -1}, {3 * pi / 2, 0, -1}};
  for (const auto& row : rows) {
    CVector v;
    v.AddDirection(row.angle);
    // The comparison is exact on purpose: the float cosine of pi / 2 is about -4e-8, which equals
    // 0 only once tiny components are cut.
    EXPECT_EQ(v.GetX(), row.x) << row.angle;
    EXPECT_EQ(v.GetY(), row.y) << row.angle;
  }
  CVector diag;
  diag.AddDirection(pi / 4);
  EXPECT_NEAR(diag.GetX(), std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(diag.GetY(), std::sqrt(0.5f), 1e-6f);
}

TEST(Vector, HelpersAndScale) {
  // Cross is x1 * y2 - y1 * x2, so swapping the arguments flips the sign.
  EXPECT_EQ(CVector::Cross(CVector(1, 0), CVector(0, 1)), 1.0f);
  EXPECT_EQ(CVector::Cross(CVector(0, 1), CVector(1, 0)), -1.0f);
  EXPECT_EQ(VectorDot(CVector(2, 3), CVector(4, -5)), -7.0f);
  CVector out;
  VectorAdd(out, CVector(40, 0), CVector(40, 0));
  EXPECT_EQ(out.GetX(), 80.0f);  // the free helper does not cap
  CVector v(2, -3);
  // Comparing addresses shows that the vector is scaled in place and returned by reference.
  EXPECT_EQ(&VectorScale(v, 2.0f), &v);
  EXPECT_EQ(v.GetX(), 4.0f);
  EXPECT_EQ(v.GetY(), -6.0f);
  v *= 100.0f;  // scaling does not cap either
  EXPECT_EQ(v.GetX(), 400.0f);
}

}  // namespace
