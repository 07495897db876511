#include "core/GameWorld.h"

#include "core/Collision.h"
#include "core/Motion.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"
#include "core/Think.h"

// Every pass walks its list by index and re-reads the capacity each step: entities created
// during a pass land in free slots and are visited when their slot comes later; entities
// deleted during a pass leave a free slot behind.

namespace {
uint64_t g_NetSteps = 0;
}

void CGameWorld::Update() {
  ++m_UpdateCount;
  m_NetStep = ++g_NetSteps;
  for (size_t i = 0; i < m_NetEntities.GetCapacity(); ++i) {
    if (INetEntity* e = m_NetEntities.GetAt(i)) e->UpdateNet();
  }
  m_NetStep = 0;
  for (size_t i = 0; i < m_MotionList.GetCapacity(); ++i) {
    if (IMotion* e = m_MotionList.GetAt(i)) e->Move(1.0f);
  }
  m_BroadPhase.BeginPass();
  for (size_t i = 0; i < m_CollisionList.GetCapacity(); ++i) {
    if (ICollision* e = m_CollisionList.GetAt(i)) e->Collide(1.0f);
  }
  m_BroadPhase.EndPass();
  for (size_t i = 0; i < m_ThinkList.GetCapacity(); ++i) {
    if (IThink* e = m_ThinkList.GetAt(i)) e->Think();
  }
  for (size_t i = 0; i < m_NetEntities.GetCapacity(); ++i) {
    INetEntity* e = m_NetEntities.GetAt(i);
    if (e != nullptr && e->IsMarkedForRemoval()) delete static_cast<CGameEntity*>(e);
  }
}

void CGameWorld::UpdateNetEntities() {
  for (size_t i = 0; i < m_NetEntities.GetCapacity(); ++i) {
    if (INetEntity* e = m_NetEntities.GetAt(i)) e->UpdateNet();
  }
}

INetEntity* CGameWorld::FindNetEntity(uint32_t netId) {
  if (netId == 0) return nullptr;
  for (size_t i = 0; i < m_NetEntities.GetCapacity(); ++i) {
    INetEntity* e = m_NetEntities.GetAt(i);
    if (e != nullptr && e->GetNetId() == netId) return e;
  }
  return nullptr;
}

// One lookup serves both sides: the server's player ships have net id 0 and a connection id
// from 1, the client's have connection id 0 and the server's entity id as net id.
CPlayerShipBase* CGameWorld::FindPlayer(uint32_t key) {
  if (key == 0) return nullptr;
  for (size_t i = 0; i < m_Players.GetCapacity(); ++i) {
    CPlayerShipBase* player = m_Players.GetAt(i);
    if (player == nullptr) continue;
    if (player->GetClientId() == key) return player;
    INetEntity* net = player->GetNet();
    if (net != nullptr && net->GetNetId() == key) return player;
  }
  return nullptr;
}
