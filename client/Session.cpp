// The end of a game session: back to the menu with nothing of the old game left.
#include <string>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/EntityHandlers.h"
#include "client/GameView.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "core/EntityRegistry.h"
#include "core/GameEntity.h"
#include "core/GameWorld.h"
#include "net/NetLibClient.h"
#include "platform/sdl/MessageBox.h"

namespace {
constexpr const char* BOX_CAPTION = "Error!";

// Every entity leaves the world through its own destructor, as a removed one does.
void DeleteEntities(CGameWorld& world) {
  CEntityRegistry& registry = world.GetRegistry();
  for (uint16_t block = 0; block < registry.GetBlockCount(); ++block) {
    for (uint16_t slot = 0; slot < CEntityRegistry::BLOCK_SIZE; ++slot) delete registry.GetSlot(block, slot);
  }
}
}  // namespace

void ResetSessionValues() {
  CStateConnect::ResetRunState();
  CStateMain::ResetRunState();
  g_LastServerFrameTime = 0;
  g_ServerFrameAccepted = false;
  g_EntityRequests.Clear();
}

void CClientApp::ReturnToMenu(const std::string& text) {
  if (m_MenuReturnPending) return;
  m_MenuReturnPending = true;
  m_MenuReturnText = text;
}

void CClientApp::FinishMenuReturn() {
  // Still pending while the session ends: dropping the connection raises the disconnect,
  // whose own request to end is ignored.
  EndSession();
  const std::string text = m_MenuReturnText;
  m_MenuReturnPending = false;
  m_MenuReturnText.clear();
  ShowMessageBox(BOX_CAPTION, text.c_str(), MessageBoxIcon::Error);
  SetState(new CStateMenu(CStateMenu::SCREEN_MAIN));
}

void CClientApp::EndSession() {
  g_pNetLib->CancelConnect();
  if (g_pNetLib->GetPeer() != nullptr) g_pNetLib->DropPeer(0);
  StopLocalServer();
  DeleteEntities(*g_pGameWorld);
  g_pGameWorld->GetMap().Create(0, 0);
  g_pGameView->ClearArena();
}
