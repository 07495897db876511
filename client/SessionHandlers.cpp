// The client's handlers of the session messages: version, connect, disconnect, login answer,
// scores, events, energy and round state.
#include <cmath>
#include <string>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/MapFileName.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "core/EventDispatcher.h"
#include "core/GameEvent.h"
#include "net/ClientMessages.h"
#include "net/NetLibClient.h"
#include "platform/Log.h"
#include "platform/PrintableText.h"
#include "platform/sdl/MessageBox.h"

namespace ClientNet {

namespace {
constexpr uint16_t kGameStartEvent = 5;
// CStateMain::HandleKeys tests its round state against the same value, 1, before it hides the
// score board, so the two places must change together.
constexpr uint16_t kRoundPause = 1;
constexpr const char* DISCONNECTED = "Disconnected from the server!";

// The states of a game session: connecting or playing.
bool InSession() { return g_pClientApp->GetConnectState() != nullptr || g_pClientApp->GetMainState() != nullptr; }
}  // namespace

void CNetVersion::Process() {
  if (m_Version != 1) ShowMessageBox("Error!", "Version mismatch!", MessageBoxIcon::Error);
}

void CNetConnect::Process() { LogPrint("Connected to server!\n"); }

// With neither a connect state nor a main state the loss is only logged, so a disconnect that
// comes outside a session does not ask for the menu.
void CNetDisconnect::Process() {
  LogPrint("%s\n", DISCONNECTED);
  if (InSession()) g_pClientApp->ReturnToMenu(DISCONNECTED);
}

void CNetAuth::Process() {
  if (m_Result != 0) {
    CStateConnect* connect = g_pClientApp->GetConnectState();
    auto* main = new CStateMain();
    // The id has to be copied before SetState replaces the connect state that holds it. Without a
    // marked entity it is 0, which is also the main state's starting value.
    if (connect != nullptr) main->SetLocalPlayerId(connect->GetOwnEntityId());
    g_pClientApp->SetState(main);
  }
  const char* map = GetMapName();
  bool loaded = false;
  // The name comes from the server, so only one that passes IsBareFileName reaches LoadMap. A
  // rejected name leaves loaded false and ends the session the same way as a map that fails to
  // load.
  if (IsBareFileName(map))
    loaded = g_pGameView->LoadMap(map);
  else
    LogPrint("Rejected map name from the server!\n");
  // Without its arena the game would show a black field and no own ship.
  if (!loaded && InSession()) {
    const std::string text = "Unable to load the map " + MakePrintable(map != nullptr ? map : "") + "!";
    LogPrint("%s\n", text.c_str());
    g_pClientApp->ReturnToMenu(text);
  }
  g_pEventDispatcher->Dispatch(stGameEvent(kGameStartEvent, 0, stGameEvent::DEFAULT_B));
}

void CNetScoreInfo::Process() {
  CStateMain* main = g_pClientApp->GetMainState();
  if (main == nullptr) return;
  const uint16_t count = GetEntryCount();
  // SetScores takes a plain array, so the entries are gathered here first. An answer with no
  // entries still goes through and empties the board.
  std::vector<stNetScoreEntry> entries(count);
  for (uint16_t i = 0; i < count; ++i) entries[i] = GetEntry(i);
  main->SetScores(entries.data(), count);
  LogPrint("Score recieved!\n");
}

void CNetEventInfo::Process() {
  // A NaN or infinite coordinate is stopped here, before a listener can calculate with it.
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
  CStateMain* main = g_pClientApp->GetMainState();
  if (main == nullptr) return;
  // The pause shows the board: its lines are asked for once, when the pause begins.
  if (m_State == kRoundPause && main->GetRoundState() != kRoundPause) {
    TNetScoreInfo<CNetMsgNone> request;
    g_pNetLib->Send(&request);
  }
  // Stored last because the test above needs the previous state. A repeated pause message
  // therefore sends no second request.
  main->SetRoundState(m_State);
}

}  // namespace ClientNet
