/*
 * Defines the client's shared pointers, all null until start-up code sets them, and hands the
 * entity code its links to the client.
 */
#include "client/ClientGlobals.h"

#include "client/ClientApp.h"
#include "client/DxInput.h"
#include "client/StateMain.h"
#include "entities/ClientEntityLinks.h"
#include "net/NetLibClient.h"

CClientApp* g_pClientApp = nullptr;
CNetLibClient* g_pNetLib = nullptr;
CLuaState* g_pLuaState = nullptr;
CGameView* g_pGameView = nullptr;
CDxInput* g_pInput = nullptr;
CGameWorld* g_pGameWorld = nullptr;
CEventDispatcher* g_pEventDispatcher = nullptr;
CAudioPlayer* g_pAudioPlayer = nullptr;
CFrameTimer* g_pFrameTimer = nullptr;

void LinkClientEntities() {
  // Looked up at each call, so it follows state changes; 0 means no main state.
  g_ClientEntityLinks.m_LocalPlayerId = []() -> uint32_t {
    if (g_pClientApp == nullptr) return 0;
    CStateMain* main = g_pClientApp->GetMainState();
    return main != nullptr ? main->GetLocalPlayerId() : 0;
  };
  // Copied now, so the input and network objects must exist before this runs.
  g_ClientEntityLinks.m_Keys = g_pInput;
  g_ClientEntityLinks.m_Net = g_pNetLib;
}
