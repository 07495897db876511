/*
 * Hosts a server inside the client process through the global g_pServerApp. StartLocalServer
 * creates and loads it, CLocalServerClock then ticks its MainLoop, and StopLocalServer deletes it.
 * Clearing the pointer is what turns later clock updates into no-ops.
 */
#include "client/LocalServer.h"

#include <cstring>

#include "client/ClientApp.h"
#include "platform/Log.h"
#include "server/ServerApp.h"

bool CClientApp::StartLocalServer(const char* map, uint16_t port) {
  CServerApp::stParams params;
  std::memset(&params, 0, sizeof(params));
  params.port = port;
  const size_t length = map != nullptr ? std::strlen(map) : 0;
  // Equality is refused too, because the copy needs one more byte for the terminator.
  if (length >= sizeof(params.map)) {
    LogPrint("Map name too long for the local server!\n");
    return false;
  }
  if (map != nullptr) std::memcpy(params.map, map, length + 1);

  // A server already hosted is kept as it is, and the new map and port are ignored.
  if (g_pServerApp != nullptr) return true;
  g_pServerApp = new CServerApp();
  params.area_test = 1;
  if (!g_pServerApp->Load(&params)) {
    LogPrint("Unable to load local server!\n");
    StopLocalServer();
    return false;
  }
  g_pServerApp->SetStdOut();
  return true;
}

void CClientApp::StopLocalServer() {
  if (g_pServerApp == nullptr) return;
  delete g_pServerApp;
  g_pServerApp = nullptr;
}

void CLocalServerClock::Update() {
  if (g_pServerApp == nullptr) return;
  Step([] { g_pServerApp->MainLoop(); });
}

void CLocalServerClock::Step(const std::function<void()>& tick) {
  if (!m_pTimer) {
    m_pTimer = std::make_unique<CFrameTimer>();
    m_LastStep = m_pTimer->GetCount();
    tick();
    return;
  }
  m_pTimer->Update();
  // Only a changed count matters, so several steps missed between calls yield one tick, not a
  // burst.
  if (m_pTimer->GetCount() == m_LastStep) return;
  m_LastStep = m_pTimer->GetCount();
  tick();
}
