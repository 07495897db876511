#pragma once
// Everything of a world's entities that a tick can change, as bits: two runs that should be
// the same compare these, entity by entity in network-list order.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Collision.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"

struct stEventState {
  uint16_t m_Type;
  uint32_t m_A, m_B, m_X, m_Y;
  bool operator==(const stEventState&) const = default;
};

struct stEntityState {
  uint32_t m_Id, m_Type;
  uint32_t m_X, m_Y, m_Vx, m_Vy, m_Angle;
  int32_t m_Armor, m_Energy;
  uint32_t m_LastAttacker;
  bool m_Removed, m_Dead;
  std::vector<uint32_t> m_Contacts;
  std::vector<stEventState> m_Events;  // a player's, newest first
  bool operator==(const stEntityState&) const = default;
};

// The state of every entity of the network list; a player's queued events are taken out.
inline std::vector<stEntityState> SnapshotEntities(CGameWorld& world) {
  std::vector<stEntityState> out;
  TEntityPool<INetEntity>& list = world.GetNetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    INetEntity* e = list.GetAt(i);
    if (e == nullptr) continue;
    stEntityState s{e->GetId(),
                    static_cast<uint32_t>(e->GetType()),
                    std::bit_cast<uint32_t>(e->m_Position.x),
                    std::bit_cast<uint32_t>(e->m_Position.y),
                    std::bit_cast<uint32_t>(e->m_Velocity.GetX()),
                    std::bit_cast<uint32_t>(e->m_Velocity.GetY()),
                    std::bit_cast<uint32_t>(e->m_Angle),
                    e->GetArmor(),
                    e->GetEnergy(),
                    e->GetLastAttacker(),
                    e->IsMarkedForRemoval(),
                    e->IsDead(),
                    {},
                    {}};
    if (ICollision* c = e->GetCollision()) s.m_Contacts = c->m_Contacts;
    if (auto* player = dynamic_cast<CPlayerShipBase*>(e)) {
      stGameEvent event;
      while (player->PopEvent(event)) {
        s.m_Events.push_back({event.GetType(), event.GetA(), event.GetB(), std::bit_cast<uint32_t>(event.GetPosition().x),
                              std::bit_cast<uint32_t>(event.GetPosition().y)});
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Two runs' snapshots, tick by tick and entity by entity: the first difference fails the test.
inline void ExpectSameTicks(const std::vector<std::vector<stEntityState>>& expected,
                            const std::vector<std::vector<stEntityState>>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t t = 0; t < expected.size(); ++t) {
    const std::vector<stEntityState>& a = expected[t];
    const std::vector<stEntityState>& b = actual[t];
    ASSERT_EQ(a.size(), b.size()) << "tick " << t;
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i], b[i]) << "tick " << t << ", entity " << a[i].m_Id << " of type " << a[i].m_Type;
    }
  }
}
