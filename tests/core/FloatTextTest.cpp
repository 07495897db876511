#include "core/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string Printf(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}

TEST(FloatText, WritesWhatPrintfWrites) {
  const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1600.0f, 1600.5f, 3199.99f, 1234.5678f,
                         // six digits and a tie to round, exactly representable
                         1234565.0f, 1234575.0f, 999999.5f, 9999995.0f, 100000.0f, 1000000.0f, 0.0001f,
                         0.00001f, 0.000099999f, 123456.5f, FLT_MIN, -FLT_MIN, FLT_MAX, -FLT_MAX,
                         FLT_TRUE_MIN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
  for (const float v : cases) EXPECT_EQ(stFloatText(v).Get(), Printf(v)) << std::bit_cast<uint32_t>(v);
}

TEST(FloatText, WritesWhatPrintfWritesAcrossEveryExponent) {
  // Bit patterns spread over the whole float range, signs, subnormals and specials included.
  for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 40009) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(bits));
    ASSERT_EQ(stFloatText(v).Get(), Printf(v)) << bits;
  }
  // Every float of the arena's coordinates between 1000 and 1001.
  for (float v = 1000.0f; v < 1001.0f; v = std::nextafter(v, 2000.0f)) ASSERT_EQ(stFloatText(v).Get(), Printf(v)) << v;
}

}  // namespace
