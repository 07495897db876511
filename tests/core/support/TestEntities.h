#pragma once
// Small entities composed of the core's mix-ins, for tests. They do nothing a real entity kind
// would add: every reaction is recorded or configurable.
#include <cstdint>
#include <functional>

#include "core/CollisionNormal.h"
#include "core/GameWorld.h"
#include "core/MotionNormal.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"
#include "core/Think.h"

// Network part that counts its updates; UpdateNet runs an optional action.
class CTestNet : public INetEntity {
 public:
  explicit CTestNet(CGameWorld* world) : CGameEntity(world), INetEntity(world) {}
  void UpdateNet() override {
    ++m_NetUpdates;
    if (m_OnUpdateNet) m_OnUpdateNet();
  }
  void SetNetId(uint32_t id) override { m_NetId = id; }
  uint32_t GetNetId() override { return m_NetId; }

  int m_NetUpdates = 0;
  uint32_t m_NetId = 0;
  std::function<void()> m_OnUpdateNet;
};

// Only a network part (the kind of a placeholder entity).
class CTestNetEntity : public CTestNet {
 public:
  explicit CTestNetEntity(CGameWorld* world) : CGameEntity(world), CTestNet(world) {}
};

// Only the base: identity and data.
class CTestBareEntity : public CGameEntity {
 public:
  explicit CTestBareEntity(CGameWorld* world) : CGameEntity(world) {}
};

// Motion, collision, network part and thinking, like the plain entity kinds.
class CTestEntity : public CMotionNormal, public CCollisionNormal, public CTestNet, public IThink {
 public:
  explicit CTestEntity(CGameWorld* world, uint16_t size = 32)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), CTestNet(world), IThink(world) {
    SetWidth(size);
    SetHeight(size);
  }

  void Think() override {
    ++m_Thinks;
    if (m_OnThink) m_OnThink();
  }
  bool OnCollide(CGameEntity* other) override {
    ++m_Collisions;
    m_LastOther = other != nullptr ? other->GetId() : 0;
    return m_CollideAnswer;
  }
  void OnBlocked() override { ++m_Blocked; }

  int m_Thinks = 0;
  int m_Collisions = 0;
  int m_Blocked = 0;
  uint32_t m_LastOther = 0;
  bool m_CollideAnswer = true;
  std::function<void()> m_OnThink;
};

// A player ship of type 1 in the world's player list.
class CTestPlayer : public CTestEntity, public CPlayerShipBase {
 public:
  CTestPlayer(CGameWorld* world, uint32_t clientId, uint16_t size = 32)
      : CGameEntity(world), CTestEntity(world, size), CPlayerShipBase(world, clientId) {
    m_Type = 1;
  }
  void Respawn() override { ++m_Respawns; }

  int m_Respawns = 0;
};

// Places an entity through its network part (joins the sector of the position).
inline void PlaceAt(INetEntity* entity, float x, float y) { entity->SetPosition(stPosition{x, y}); }
