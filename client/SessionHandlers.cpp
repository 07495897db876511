// The client's handlers of the session messages: version, connect, disconnect, login answer,
// scores, events, energy and round state.
#include <cmath>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/MapFileName.h"
#include "client/StateMain.h"
#include "core/EventDispatcher.h"
#include "core/GameEvent.h"
#include "net/ClientMessages.h"
#include "platform/Log.h"
#include "platform/sdl/MessageBox.h"

namespace ClientNet {

namespace {
constexpr uint16_t kGameStartEvent = 5;
constexpr uint16_t kRoundPause = 1;
}  // namespace

void CNetVersion::Process() {
  if (m_Version != 1) ShowMessageBox("Error!", "Version mismatch!", MessageBoxIcon::Error);
}

void CNetConnect::Process() { LogPrint("Connected to server!\n"); }

void CNetDisconnect::Process() { LogPrint("Disconnected from the server!\n"); }

void CNetAuth::Process() {
  if (m_Result != 0) g_pClientApp->SetState(new CStateMain());
  const char* map = GetMapName();
  if (IsBareFileName(map))
    g_pGameView->LoadMap(map);
  else
    LogPrint("Rejected map name from the server!\n");
  g_pEventDispatcher->Dispatch(stGameEvent(kGameStartEvent, 0, stGameEvent::DEFAULT_B));
}

void CNetScoreInfo::Process() {
  CStateMain* main = g_pClientApp->GetMainState();
  if (main == nullptr) return;
  const uint16_t count = GetEntryCount();
  std::vector<stNetScoreEntry> entries(count);
  for (uint16_t i = 0; i < count; ++i) entries[i] = GetEntry(i);
  main->SetScores(entries.data(), count);
  LogPrint("Score recieved!\n");
}

void CNetEventInfo::Process() {
  if (!std::isfinite(m_Position.x) || !std::isfinite(m_Position.y)) {
    LogPrint("Rejected event with a bad position!\n");
    return;
  }
  stGameEvent event(m_EventType, m_EntityId, m_EntityKind, &m_Position);
  if (GetDataCount() != 0) event.SetData(GetData(), GetDataCount());
  g_pEventDispatcher->Dispatch(event);
}

void CNetEnergyUpdate::Process() {
  if (CStateMain* main = g_pClientApp->GetMainState()) main->SetPlayerStatus(m_Energy, m_Armor);
}

void CNetGameState::Process() {
  LogPrint("Game State: %d\n", static_cast<int>(m_State));
  g_pGameView->SetScoreBoard(m_State == kRoundPause);
  if (CStateMain* main = g_pClientApp->GetMainState()) main->SetRoundState(m_State);
}

}  // namespace ClientNet
