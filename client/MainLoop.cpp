/*
 * Drives the client pass by pass, from window messages to the drawn frame, until PumpMessages
 * returns false.
 */
#include "client/MainLoop.h"

#include "client/AudioPlayer.h"
#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "core/FrameTimer.h"
#include "net/NetLibClient.h"
#include "platform/Clock.h"

CMainLoop::CMainLoop() : m_LastNetworkStep(GetTickCount()) {}

bool CMainLoop::RunPass() {
  if (!g_pClientApp->PumpMessages()) return false;
  const uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
  if (now - m_LastNetworkStep > NETWORK_STEP_MS) {
    g_pNetLib->Poll();
    m_ServerClock.Update();
    m_LastNetworkStep = now;
  }
  g_pFrameTimer->Update();
  g_pAudioPlayer->Update();
  g_pGameView->Render();
  return true;
}
