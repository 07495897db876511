/*
 * Checks the unit vector class through its public interface: octant numbering, renormalising after
 * each change, the zero vector, and the share of y. The octant cases run as one parameterised test
 * fed from a table, while the other tests build their vectors inline. Inputs are mostly not of
 * unit length, so an expected value is the input divided by its length. Each test makes its own
 * vectors, so order between tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "core/UnitVector3.h"

namespace {

struct OctantCase {
  const char* name;
  float x, y, z;
  unsigned octant;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// OctantCase; a failure then shows the case name instead of raw bytes.
void PrintTo(const OctantCase& c, std::ostream* os) { *os << c.name; }

class UnitVectorOctant : public ::testing::TestWithParam<OctantCase> {};

TEST_P(UnitVectorOctant, FromSigns) {
  const OctantCase& c = GetParam();
  EXPECT_EQ(CUnitVector3(c.x, c.y, c.z).GetOctant(), c.octant);
}

// Octants 1 to 4 have z at or above zero and 5 to 8 have it below. Flipping only the sign of z
// turns octant n into 9 - n: NPP is 2, so NPN is 7.
INSTANTIATE_TEST_SUITE_P(AllEight, UnitVectorOctant,
                         ::testing::Values(OctantCase{"PPP", 0.3f, 0.2f, 0.1f, 1}, OctantCase{"NPP", -0.3f, 0.2f, 0.1f, 2},
                                           OctantCase{"NNP", -0.3f, -0.2f, 0.1f, 3}, OctantCase{"PNP", 0.3f, -0.2f, 0.1f, 4},
                                           OctantCase{"PNN", 0.3f, -0.2f, -0.1f, 5}, OctantCase{"NNN", -0.3f, -0.2f, -0.1f, 6},
                                           OctantCase{"NPN", -0.3f, 0.2f, -0.1f, 7}, OctantCase{"PPN", 0.3f, 0.2f, -0.1f, 8},
                                           // Exact zeros count as positive.
                                           OctantCase{"ZeroXY", 0.0f, 0.0f, 0.5f, 1}, OctantCase{"ZeroXZ", 0.0f, -1.0f, 0.0f, 4},
                                           OctantCase{"ZeroYZ", -1.0f, 0.0f, 0.0f, 2}, OctantCase{"ZeroXYNegZ", 0.0f, 0.0f, -0.5f, 8},
                                           // The pilot's first draw of 10, 70, 40: z, y, x.
                                           OctantCase{"FirstDraw", -0.1f, 0.2f, -0.4f, 7}),
                         [](const ::testing::TestParamInfo<OctantCase>& info) { return std::string(info.param.name); });

TEST(UnitVector, NormalisesOnEveryChange) {
  CUnitVector3 v(3.0f, 0.0f, 4.0f);
  EXPECT_FLOAT_EQ(v.GetX(), 0.6f);
  EXPECT_FLOAT_EQ(v.GetY(), 0.0f);
  EXPECT_FLOAT_EQ(v.GetZ(), 0.8f);
  EXPECT_NEAR(v.GetLength(), 1.0f, 1e-6f);

  v += CUnitVector3(0.0f, 1.0f, 0.0f);  // the added vector is itself a unit vector
  // The sum before normalising is (0.6, 1, 0.8), with squared length 2, so y ends near 0.707.
  const float n = std::sqrt(0.36f + 1.0f + 0.64f);
  EXPECT_NEAR(v.GetX(), 0.6f / n, 1e-6f);
  EXPECT_NEAR(v.GetY(), 1.0f / n, 1e-6f);
  EXPECT_NEAR(v.GetZ(), 0.8f / n, 1e-6f);
  EXPECT_NEAR(v.GetLength(), 1.0f, 1e-6f);

  CUnitVector3 copy(v);
  EXPECT_FLOAT_EQ(copy.GetY(), v.GetY());
  CUnitVector3 assigned(1.0f, 0.0f, 0.0f);
  assigned = v;
  EXPECT_FLOAT_EQ(assigned.GetZ(), v.GetZ());
}

TEST(UnitVector, AddKeepsTheStepLength) {
  // A step of 0.2 moves a unit vector by 0.2 before renormalising, not by a whole unit.
  CUnitVector3 v(1.0f, 0.0f, 0.0f);
  v.Add(0.0f, 0.2f, 0.0f);
  const float n = std::sqrt(1.0f + 0.04f);
  EXPECT_NEAR(v.GetX(), 1.0f / n, 1e-6f);
  EXPECT_NEAR(v.GetY(), 0.2f / n, 1e-6f);
  EXPECT_NEAR(v.GetLength(), 1.0f, 1e-6f);

  // operator+= adds another unit vector, which is normalised already.
  CUnitVector3 w(1.0f, 0.0f, 0.0f);
  w += CUnitVector3(0.0f, 0.0f, 0.2f);
  // The 0.2 was scaled up to 1 when the temporary was built, so the sum is (1, 0, 1) and both
  // parts end near 0.707.
  EXPECT_NEAR(w.GetX(), std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(w.GetZ(), std::sqrt(0.5f), 1e-6f);
}

TEST(UnitVector, ZeroVectorStaysFiniteAndRecovers) {
  CUnitVector3 zero(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(zero.GetX(), 0.0f);
  EXPECT_EQ(zero.GetY(), 0.0f);
  EXPECT_EQ(zero.GetZ(), 0.0f);
  EXPECT_EQ(zero.GetLength(), 0.0f);
  EXPECT_EQ(zero.GetOctant(), 1u);
  EXPECT_EQ(zero.GetShareY(), 0);
  CUnitVector3 copy(zero);
  EXPECT_EQ(copy.GetLength(), 0.0f);

  // Opposite vectors cancel to zero without producing NaN.
  CUnitVector3 v(0.0f, 1.0f, 0.0f);
  v += CUnitVector3(0.0f, -1.0f, 0.0f);
  EXPECT_FALSE(std::isnan(v.GetY()));
  EXPECT_EQ(v.GetLength(), 0.0f);

  // Zero adds nothing to the sum, so the result is the normalised operand (0, 0, -1); x and y
  // count as positive, which gives octant 8.
  zero += CUnitVector3(0.0f, 0.0f, -2.0f);
  EXPECT_FLOAT_EQ(zero.GetZ(), -1.0f);
  EXPECT_EQ(zero.GetOctant(), 8u);
}

// The share is |y| / (|x| + |y| + |z|) in percent, cut down and not rounded: (0, -2, 1) gives
// 66.67, so 66.
TEST(UnitVector, ShareOfY) {
  struct Case {
    float x, y, z;
    int share;
  } cases[] = {
      // Shares away from whole numbers: the quotient of normalised floats is not exact.
      {0.0f, 1.0f, 0.0f, 100},  {1.0f, 0.0f, 0.0f, 0},      {1.0f, 1.02f, 0.0f, 50},  {-1.0f, -1.0f, 1.0f, 33},
      {0.0f, -2.0f, 1.0f, 66},  {2.0f, -1.05f, 2.0f, 20},  {1.0f, 2.1f, 1.0f, 51},   {3.0f, 1.02f, 0.0f, 25},
      {-0.1f, -0.81f, 0.1f, 80}, {0.0f, -0.999f, 0.001f, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(CUnitVector3(c.x, c.y, c.z).GetShareY(), c.share) << c.x << "," << c.y << "," << c.z;
}

}  // namespace
