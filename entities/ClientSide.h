#pragma once
#include "entities/NetClientEntity.h"

class CGameWorld;

// The client program's side: entities mirror the server's through CNetClientEntity and only
// their network part runs.
struct Client {
  using NetPart = CNetClientEntity;
  // The client keeps no scores of its own.
  static void AfterKillCredit(CGameWorld&) {}
};
