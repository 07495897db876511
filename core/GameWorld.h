#pragma once
#include <cstdint>

#include "core/CollisionBroadPhase.h"
#include "core/EntityPool.h"
#include "core/EntityRegistry.h"
#include "core/GameMap.h"

class IMotion;
class ICollision;
class INetEntity;
class IThink;
class CPlayerShipBase;

// One game: the arena map, the five lists through which the world drives its entities, and
// the registry that owns them. The registry is the last member, so it is destroyed first and
// its entities leave lists and sectors that still exist.
class CGameWorld {
 public:
  CGameWorld() = default;
  CGameWorld(const CGameWorld&) = delete;
  CGameWorld& operator=(const CGameWorld&) = delete;
  ~CGameWorld() = default;

  // One server tick: network parts, motion (dt 1.0), collision (contacts found through the
  // broad phase), thinks, then deletion of the entities marked for removal.
  void Update();
  // The client's tick: only the network part of every entity.
  void UpdateNetEntities();
  // First network part whose net id equals the id; null for id 0 or none.
  INetEntity* FindNetEntity(uint32_t netId);
  // Client: the player whose net id is the key; server: the player created for that
  // connection id. Null for key 0 or none.
  CPlayerShipBase* FindPlayer(uint32_t key);

  // Updates run so far: what is derived from entities once per update keys on it.
  uint32_t GetUpdateCount() const { return m_UpdateCount; }
  // While Update walks the network parts: the number of that walk, unique among every world's
  // walks (so what is derived within one walk keys on it); 0 otherwise. Nothing moves, turns or
  // changes sector during the walk.
  uint64_t GetNetStep() const { return m_NetStep; }

  uint16_t GetWidth() const { return m_Map.GetWidth(); }
  uint16_t GetHeight() const { return m_Map.GetHeight(); }

  CGameMap& GetMap() { return m_Map; }
  TEntityPool<IMotion>& GetMotionList() { return m_MotionList; }
  TEntityPool<ICollision>& GetCollisionList() { return m_CollisionList; }
  TEntityPool<CPlayerShipBase>& GetPlayers() { return m_Players; }
  TEntityPool<INetEntity>& GetNetEntities() { return m_NetEntities; }
  TEntityPool<IThink>& GetThinkList() { return m_ThinkList; }
  CEntityRegistry& GetRegistry() { return m_Registry; }
  CCollisionBroadPhase& GetBroadPhase() { return m_BroadPhase; }

 private:
  CGameMap m_Map;
  TEntityPool<IMotion> m_MotionList;
  TEntityPool<ICollision> m_CollisionList;
  TEntityPool<CPlayerShipBase> m_Players;
  TEntityPool<INetEntity> m_NetEntities;
  TEntityPool<IThink> m_ThinkList;
  uint32_t m_UpdateCount = 0;
  uint64_t m_NetStep = 0;
  CCollisionBroadPhase m_BroadPhase;
  CEntityRegistry m_Registry;
};
