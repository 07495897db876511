#pragma once
#include <cstdint>

#include "core/NetEntity.h"

class CNetLib;

// Stand-in for the server's replication part until the server library provides it. The real
// file keeps this interface:
//   CNetServerEntity(CGameWorld*)   joins the network list (the INetEntity part)
//   UpdateNet()                     replication of a player ship; nothing for other kinds
//   SetNetId(uint32_t) / GetNetId() nothing / 0 (INetEntity's own)
//   GetServerNetLib()               the running server's connection library, null when no
//                                   server runs
class CNetServerEntity : public INetEntity {
 public:
  explicit CNetServerEntity(CGameWorld* world) : CGameEntity(world), INetEntity(world) {}

  void UpdateNet() override {}
};

inline CNetLib* GetServerNetLib() { return nullptr; }
