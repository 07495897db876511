#pragma once
#include "entities/ScoreList.h"
#include "server/NetServerEntity.h"

class CGameWorld;

// The server library's side: entities replicate through CNetServerEntity, and a credited kill
// sends every player the new score list.
struct Server {
  using NetPart = CNetServerEntity;
  static void AfterKillCredit(CGameWorld& world) { SendScoreList(world, GetServerNetLib()); }
};
