/*
 * Walks the player pool twice: FillScoreList gathers each ship's id and score into one message,
 * then SendScoreList hands that one message to each ship's client.
 */
#include "entities/ScoreList.h"

#include "core/GameWorld.h"
#include "core/PlayerShipBase.h"
#include "net/NetLib.h"
#include "net/NetMessages.h"
#include "net/NetSharedMessage.h"

void FillScoreList(CGameWorld& world, TNetScoreInfo<CNetMsgNone>& message) {
  TEntityPool<CPlayerShipBase>& players = world.GetPlayers();
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    // The loop runs over the pool's capacity, not a player count, so a slot may be empty; GetAt
    // then gives null and the slot adds no entry.
    if (CPlayerShipBase* player = players.GetAt(i)) message.AddScore(player->GetId(), player->GetScore());
  }
}

void SendScoreList(CGameWorld& world, CNetLib* net) {
  if (net == nullptr) return;
  TNetScoreInfo<CNetMsgNone> message;
  FillScoreList(world, message);
  // The same list for everyone: written once.
  CNetSharedMessage shared(message);
  TEntityPool<CPlayerShipBase>& players = world.GetPlayers();
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    if (CPlayerShipBase* player = players.GetAt(i)) shared.SendTo(*net, player->GetClientId());
  }
}
