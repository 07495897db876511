/*
 * Checks the tick clock's fake time, which Sleep advances without waiting, its wrap at 32 bits,
 * and TickAfter. The fixture's TearDown brings back real time, so a fake count can't leak into
 * later tests.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

struct FakeClock : ::testing::Test {
  void TearDown() override { UseRealTickCount(); }
};

TEST_F(FakeClock, SeamControlsTickCountAndSleep) {
  SetFakeTickCount(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  AdvanceFakeTickCount(33);
  EXPECT_EQ(GetTickCount(), 1033u);
  Sleep(1);
  EXPECT_EQ(GetTickCount(), 1034u);
  UseRealTickCount();
  EXPECT_FALSE(IsFakeTickCount());
}

TEST_F(FakeClock, FakeClockWraps) {
  SetFakeTickCount(0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and dropping the carry leaves 0x10.
  AdvanceFakeTickCount(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST(TickAfter, IsWrapSafe) {
  struct Case { uint32_t a, b; bool after; } cases[] = {
      {2, 1, true}, {1, 1, false}, {1, 2, false}, {5, 0xFFFFFFF0u, true}, {0xFFFFFFF0u, 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TickAfter(c.a, c.b), c.after) << c.a << " vs " << c.b;
}

TEST(RealClock, IsMonotonic) {
  const uint32_t a = GetTickCount();
  Sleep(2);
  EXPECT_GE(GetTickCount() - a, 2u);
}

}  // namespace
