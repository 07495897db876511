/*
 * Checks Rand against the formula, for repeatability per seed, and with a script in its place.
 * Generator and script are global, so each test seeds first or sets a script.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
  SeedRand(1);
  // x = x * 214013 + 2531011, result bits 16..30.
  uint32_t x = 1;
  for (int i = 0; i < 100; ++i) {
    x = x * 214013u + 2531011u;
    ASSERT_EQ(Rand(), static_cast<int>((x >> 16) & 0x7FFF));
  }
}

TEST(Random, StaysInRangeAndRepeatsPerSeed) {
  SeedRand(1234);
  int first[10];
  for (int& v : first) {
    v = Rand();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, RAND_MAX_VALUE);
  }
  SeedRand(1234);
  for (int v : first) EXPECT_EQ(Rand(), v);
}

TEST(Random, ScriptReplacesTheGenerator) {
  int next = 0;
  SetRandScript([&] { return next++; });
  EXPECT_EQ(Rand(), 0);
  EXPECT_EQ(Rand(), 1);
  SetRandScript([] { return 40000; });
  EXPECT_LE(Rand(), RAND_MAX_VALUE);
  ClearRandScript();
  SeedRand(1);
  // Seed 1 gives x = 2745024, and 2745024 >> 16 is 41.
  EXPECT_EQ(Rand(), 41);
}

}  // namespace
