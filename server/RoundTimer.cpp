/*
 * Alternates round and pause by deadline. StartRound sets the first one; Update then stores the
 * next deadline and state before calling BroadcastState, which reads the new state to decide
 * whether to reset players.
 */
#include "server/RoundTimer.h"

#include "core/GameWorld.h"
#include "core/PlayerShipBase.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "server/ServerAccess.h"
#include "server/net/NetLibServer.h"

void CRoundTimer::StartRound() {
  m_Deadline = GetTickCount() + ROUND_MS;
  m_State = STATE_ROUND;
  BroadcastState();
}

void CRoundTimer::Update() {
  const uint32_t now = GetTickCount();
  if (m_State != STATE_ROUND && m_State != STATE_PAUSE) return;
  if (!TickAfter(now, m_Deadline)) return;
  if (m_State == STATE_ROUND) {
    // Counted from now, so a late tick delays later phases rather than shortening them: deadline
    // 600000 noticed at 600020 gives a pause until 620020.
    m_Deadline = now + PAUSE_MS;
    m_State = STATE_PAUSE;
  } else {
    m_Deadline = now + ROUND_MS;
    m_State = STATE_ROUND;
  }
  BroadcastState();
}

void CRoundTimer::BroadcastState() {
  CGameWorld* world = GetServerWorld();
  if (world == nullptr) return;
  CNetLibServer* net = GetServerNetLibServer();
  TNetGameState<CNetMsgNone> message;
  message.m_State = static_cast<uint16_t>(m_State);
  TEntityPool<CPlayerShipBase>& players = world->GetPlayers();
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    CPlayerShipBase* player = players.GetAt(i);
    if (player == nullptr) continue;
    // The reset below runs even without a connection library.
    if (net != nullptr) {
      message.SetPeerId(player->GetClientId());
      net->Send(&message);
    }
    if (m_State == STATE_ROUND) {
      player->SetScore(0);
      player->Respawn();
    }
  }
}
