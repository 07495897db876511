/*
 * Runs the passes of a game in play: queued events become animations and shake, finished shields
 * are taken back, keys are read, and the net entities are updated last. Events arrive through a
 * listener that Enter adds to the dispatcher and Exit removes. Two kinds of id meet here: events
 * and the shield list use network ids, while the local player is known by its registry id. The
 * score-request limiter lives outside the object and lasts until ResetRunState.
 */
#include "client/StateMain.h"

#include <cstring>
#include <memory>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/KeyBindings.h"
#include "core/EventDispatcher.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"
#include "entities/ShipRules.h"
#include "net/NetLibClient.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

namespace {
// The score-request limiter belongs to the run, not to one state.
bool g_ScoreRequestSet = false;
uint32_t g_LastScoreRequest = 0;

constexpr uint16_t kHandledEvents[] = {EV_WALL_HIT, EV_DAMAGED, EV_DIED, EV_PLACED};
constexpr int32_t kShakeFrames = 10;

// An unknown id gives null, since converting a null pointer to its base class keeps it null.
// Callers have to test for that.
CGameEntity* FindByNetId(uint32_t netId) {
  INetEntity* net = g_pGameWorld->FindNetEntity(netId);
  return net;
}
}  // namespace

CStateMain::CStateMain() : IAppState(TYPE_MAIN) {}

void CStateMain::Enter() {
  g_pClientApp->ApplyDisplaySettings();
  // The bus is remembered only when the listener was really added, so Exit removes it from that
  // same bus and does nothing after a failed add.
  if (g_pEventDispatcher->AddListener(&m_Listener)) m_pDispatcher = g_pEventDispatcher;
  for (uint16_t type : kHandledEvents) m_Listener.Subscribe(type);
}

void CStateMain::Exit(uint32_t) {
  if (m_pDispatcher != nullptr) m_pDispatcher->RemoveListener(&m_Listener);
  m_pDispatcher = nullptr;
}

void CStateMain::Update() {
  g_pInput->Update();
  while (m_Listener.PopEvent(m_Event)) HandleEvent(m_Event);
  EndFinishedShields();
  HandleKeys();
  g_pGameWorld->UpdateNetEntities();
}

// A ship whose animation is "Realistic", the one EV_DIED sets for the explosion, is left alone, as
// a shield would cut the explosion off. Otherwise the id is listed so that EndFinishedShields can
// restore "Normal" later.
void CStateMain::ShowShield(CGameEntity& entity, uint32_t netId) {
  if (std::strcmp(entity.GetAnimationName(), "Realistic") == 0) return;
  entity.SetAnimation(entity.GetShipTypeName(), "Shield");
  m_Shielded.push_back(netId);
}

void CStateMain::HandleEvent(const stGameEvent& event) {
  const uint32_t netId = event.GetA();
  CGameEntity* entity = FindByNetId(netId);
  if (entity == nullptr) return;
  switch (event.GetType()) {
    case EV_WALL_HIT:
      ShowShield(*entity, netId);
      break;
    case EV_DAMAGED: {
      // The amount is the first four bytes of the block; a shorter block carries none.
      if (event.GetData() == nullptr || event.GetDataLength() < sizeof(int32_t)) return;
      int32_t amount = 0;
      // Copied bytewise because the data block need not be aligned for an int32_t.
      std::memcpy(&amount, event.GetData(), sizeof(amount));
      // Only the player's own ship shakes the view, and by a tenth of the amount in whole numbers:
      // 45 gives 4, and anything from 0 to 9 gives 0.
      if (entity->GetId() == m_LocalPlayerId) g_pGameView->SetShake(amount / 10, kShakeFrames);
      ShowShield(*entity, netId);
      break;
    }
    case EV_DIED:
      entity->SetAnimation("Explosion", "Realistic");
      m_Shielded.clear();
      break;
    case EV_PLACED:
      entity->SetAnimation(entity->GetShipTypeName(), "Normal");
      break;
    default:
      break;
  }
}

void CStateMain::EndFinishedShields() {
  // The loop header has no increment: erase already returns the next element, so the iterator
  // moves either there or in the else branch.
  for (auto it = m_Shielded.begin(); it != m_Shielded.end();) {
    CGameEntity* entity = FindByNetId(*it);
    if (entity != nullptr && g_pGameView->IsAnimationDone(entity)) {
      entity->SetAnimation(entity->GetShipTypeName(), "Normal");
      it = m_Shielded.erase(it);
    } else {
      ++it;
    }
  }
}

void CStateMain::HandleKeys() {
  const uint8_t* keys = g_pInput->GetKeyState();
  if (keys[KEY_TAB] & KEY_DOWN) {
    g_pGameView->SetScoreBoard(true);
    const uint32_t now = GetTickCount();
    if (!g_ScoreRequestSet) {
      g_ScoreRequestSet = true;
      // Dating the last request back by the full interval lets the first Tab send at once: at 5000
      // it becomes 4000, and the difference of 1000 passes the test below. Unsigned wrap keeps
      // this true for a tick count under 1000.
      g_LastScoreRequest = now - SCORE_REQUEST_MS;
    }
    if (now - g_LastScoreRequest >= SCORE_REQUEST_MS) {
      g_LastScoreRequest = now;
      TNetScoreInfo<CNetMsgNone> request;
      g_pNetLib->Send(&request);
    }
  } else if (m_RoundState != 1) {
    // Without Tab the board is hidden, except in round state 1, when the round-state message has
    // put it up.
    g_pGameView->SetScoreBoard(false);
  }
  if (keys[KEY_ESCAPE] & KEY_DOWN) GetDisplay().PostQuit(0);
  if (keys[KEY_SYSRQ] & KEY_DOWN) g_pGameView->SaveScreenshot();
}

// Replaces the ids of the previous answer. A null array counts as an empty one, and an entry whose
// player is not in the world is left out of the board.
void CStateMain::SetScores(const stNetScoreEntry* entries, uint16_t count) {
  m_ScoreIds.clear();
  for (uint16_t i = 0; entries != nullptr && i < count; ++i) {
    CPlayerShipBase* player = g_pGameWorld->FindPlayer(entries[i].m_Id);
    if (player == nullptr) continue;
    INetEntity* net = player->GetNet();
    // The network id is preferred; the id from the entry stands in when the player has no network
    // side.
    m_ScoreIds.push_back(net != nullptr ? net->GetNetId() : entries[i].m_Id);
    player->SetScore(entries[i].m_Score);
  }
  BuildScoreText();
}

void CStateMain::SetPlayerStatus(uint16_t energy, uint16_t armor) {
  CGameEntity* local = GetLocalPlayer();
  if (local == nullptr) return;
  local->m_Energy = static_cast<int16_t>(energy);
  local->m_Armor = static_cast<int16_t>(armor);
}

CGameEntity* CStateMain::GetLocalPlayer() { return g_pGameWorld->GetRegistry().Find(m_LocalPlayerId); }

// Allocates one line for each stored id. A player who has gone or has no name leaves its line at
// the defaults, with empty text and key 0, and n still counts that line.
void CStateMain::BuildScoreText() {
  const int32_t n = static_cast<int32_t>(m_ScoreIds.size());
  auto lines = std::make_unique<stTextItem[]>(m_ScoreIds.size());
  const CGameEntity* local = GetLocalPlayer();
  for (int32_t i = 0; i < n; ++i) {
    CPlayerShipBase* player = g_pGameWorld->FindPlayer(m_ScoreIds[i]);
    if (player == nullptr || player->GetName() == nullptr) continue;
    const int16_t score = static_cast<int16_t>(player->GetScore());
    stTextItem& line = lines[i];
    line.m_Text = std::string(player->GetName()) + " : " + std::to_string(score);
    line.m_Key = score;
    const CGameEntity* entity = player;
    line.m_Colour = entity == local ? LOCAL_PLAYER_COLOUR : PLAYER_COLOUR;
  }
  g_pGameView->SetScores(std::move(lines), n);
  LogPrint("Set score text:\n%s", m_ScoreText.c_str());
}

void CStateMain::ResetRunState() {
  g_ScoreRequestSet = false;
  g_LastScoreRequest = 0;
}
