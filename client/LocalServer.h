#pragma once
#include <functional>
#include <memory>

#include "core/FrameTimer.h"

// Ticks the server hosted in this process (g_pServerApp) at the 33 ms step of its own blocking
// loop, however often the client's network step runs.
class CLocalServerClock {
 public:
  // One tick of the hosted server when its step is due (the first one at once); nothing
  // while no server is hosted.
  void Update();
  // The stepping rule: runs the tick when a step is due (the first call at once).
  void Step(const std::function<void()>& tick);

 private:
  std::unique_ptr<CFrameTimer> m_pTimer;
  uint32_t m_LastStep = 0;
};
