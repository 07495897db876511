/*
 * Points the globals at the services, then links the client entities; start-up tries sound, then
 * the application, and reaches the network only if the application started.
 */
#include "client/ClientServices.h"

#include "client/ClientGlobals.h"

void stClientServices::Publish() {
  g_pClientApp = &m_App;
  g_pNetLib = &m_NetLib;
  g_pLuaState = &m_LuaState;
  g_pGameView = &m_View;
  g_pInput = &m_Input;
  g_pGameWorld = &m_World;
  g_pEventDispatcher = &m_EventDispatcher;
  g_pAudioPlayer = &m_AudioPlayer;
  g_pFrameTimer = &m_FrameTimer;
  LinkClientEntities();
}

bool stClientServices::Start() {
  m_AudioPlayer.Init();
  if (!m_App.Init()) return false;
  return m_NetLib.Init();
}
