#pragma once
#include <cstdint>

// Counts fixed 33 ms steps of the tick clock. Step times stay on the grid set at construction:
// a caller that falls behind catches up by one step per Update.
class CFrameTimer {
 public:
  static constexpr uint32_t STEP_MS = 33;

  CFrameTimer();
  ~CFrameTimer() = default;

  // Counts at most one due step.
  void Update();
  // Sleeps 1 ms at a time until the next step is due; returns at once when it already is.
  void WaitNextTick();
  uint32_t GetCount() const { return m_StepCount; }

 private:
  // Compared by distance (TickAfter), so a wrap of the 32-bit clock changes nothing.
  bool IsNextStepDue(uint32_t now) const;

  uint32_t m_LastStepTime;
  uint32_t m_StepCount;
};
