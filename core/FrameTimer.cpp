/*
 * Turns the tick clock into a step count; WaitNextTick only waits, and Update does the counting.
 */
#include "core/FrameTimer.h"

#include "platform/Clock.h"

CFrameTimer::CFrameTimer() : m_LastStepTime(GetTickCount()), m_StepCount(0) {}

bool CFrameTimer::IsNextStepDue(uint32_t now) const { return !TickAfter(m_LastStepTime + STEP_MS, now); }

void CFrameTimer::Update() {
  if (IsNextStepDue(GetTickCount())) {
    ++m_StepCount;
    // From 1000, an Update at 1070 leaves 1033, so the next step is already due.
    m_LastStepTime += STEP_MS;
  }
}

void CFrameTimer::WaitNextTick() {
  while (!IsNextStepDue(GetTickCount())) Sleep(1);
}
