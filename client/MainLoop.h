#pragma once
#include <cstdint>

#include "client/LocalServer.h"

// One pass of the client's main loop: window events and the current state, then (once more
// than NETWORK_STEP_MS have gone by) the network and the hosted server, then the frame timer,
// the sound and the frame. It never sleeps.
class CMainLoop {
 public:
  static constexpr uint32_t NETWORK_STEP_MS = 20;

  CMainLoop();
  // False once the program is to end.
  bool RunPass();

 private:
  uint32_t m_LastNetworkStep;
  CLocalServerClock m_ServerClock;
};
