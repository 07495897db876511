#include <gtest/gtest.h>

#include <cstdint>

#include "core/FrameTimer.h"
#include "platform/Clock.h"

namespace {

struct FrameTimerTest : ::testing::Test {
  void TearDown() override { UseRealTickCount(); }
};

// The start times put the 33 ms grid before, across and right at the 32-bit wrap.
class FrameTimerCatchUp : public FrameTimerTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FrameTimerCatchUp, CountsOneDueStepPerUpdate) {
  const uint32_t start = GetParam();
  SetFakeTickCount(start);
  CFrameTimer timer;
  EXPECT_EQ(timer.GetCount(), 0u);

  SetFakeTickCount(start + 100);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 1u);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 2u);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 3u);
  timer.Update();  // start + 132 is not due at start + 100
  EXPECT_EQ(timer.GetCount(), 3u);

  SetFakeTickCount(start + 131);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 3u);
  SetFakeTickCount(start + 132);  // due exactly at the step time
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Starts, FrameTimerCatchUp,
                         ::testing::Values(1000u, UINT32_MAX - 50u, UINT32_MAX - 32u, UINT32_MAX, 0u));

TEST_F(FrameTimerTest, UpdateBeforeTheFirstStepCountsNothing) {
  SetFakeTickCount(5000);
  CFrameTimer timer;
  timer.Update();
  SetFakeTickCount(5032);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 0u);
}

// A clock that stands before the last step (a test resetting the fake clock) is not a far
// future in which every step is due.
TEST_F(FrameTimerTest, ClockBeforeTheLastStepCountsNothing) {
  SetFakeTickCount(10000);
  CFrameTimer timer;
  SetFakeTickCount(9000);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 0u);
  timer.WaitNextTick();
  EXPECT_EQ(GetTickCount(), 10033u);
  timer.Update();
  EXPECT_EQ(timer.GetCount(), 1u);
}

TEST_F(FrameTimerTest, WaitNextTickSleepsUntilTheNextStep) {
  const uint32_t starts[] = {2000u, UINT32_MAX - 10u};
  for (uint32_t start : starts) {
    SetFakeTickCount(start);
    CFrameTimer timer;
    timer.WaitNextTick();  // the fake Sleep advances the clock
    EXPECT_EQ(GetTickCount(), start + 33) << start;
    timer.Update();
    EXPECT_EQ(timer.GetCount(), 1u) << start;

    SetFakeTickCount(start + 50);
    timer.WaitNextTick();
    EXPECT_EQ(GetTickCount(), start + 66) << start;
  }
}

TEST_F(FrameTimerTest, WaitNextTickReturnsAtOnceWhenTheStepIsDue) {
  SetFakeTickCount(7000);
  CFrameTimer timer;
  SetFakeTickCount(7040);
  timer.WaitNextTick();
  EXPECT_EQ(GetTickCount(), 7040u);
}

// The server's loop: Update, work, WaitNextTick. Every pass ends on the 33 ms grid, and a pass
// that overran is followed at once by the next.
TEST_F(FrameTimerTest, BlockingLoopStaysOnTheGrid) {
  const uint32_t start = UINT32_MAX - 100u;
  SetFakeTickCount(start);
  CFrameTimer timer;
  const uint32_t work[] = {5, 10, 70, 0, 0, 3};
  const uint32_t passEnd[] = {33, 66, 136, 136, 165, 198};
  for (size_t i = 0; i < std::size(work); ++i) {
    timer.Update();
    AdvanceFakeTickCount(work[i]);
    timer.WaitNextTick();
    EXPECT_EQ(GetTickCount() - start, passEnd[i]) << "pass " << i;
  }
  EXPECT_EQ(timer.GetCount(), 5u);  // the first pass found no step due
}

}  // namespace
