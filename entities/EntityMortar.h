/*
 * The constructor sets a deadline and launches the mortar along the owner's heading. Until that
 * deadline each think only logs the position. The think that finds it passed walks the player
 * pool, damages the ships in range and marks the mortar for removal.
 */
#pragma once
#include <cstdint>

#include "core/CollisionNormal.h"
#include "core/FloatText.h"
#include "core/MotionNormal.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/TickRules.h"
#include "platform/Log.h"

// Flies over walls and reacts to nothing; after 750 ms it blasts every player ship within 300
// units (its owner and dead ships too; AI ships and devices are not hurt).
template <class Side>
class TEntityMortar : public CMotionNormal, public CCollisionNormal, public Side::NetPart, public IThink {
 public:
  static constexpr uint32_t LIFE_MS = 750;
  static constexpr float SPEED_BONUS = 20.0f;
  // Compared with a squared distance, which saves a square root: 300 * 300 = 90000, and a ship at
  // exactly 300 is still hit.
  static constexpr float BLAST_RANGE_SQ = 90000.0f;

  TEntityMortar(CGameWorld* world, CGameEntity* owner)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), Side::NetPart(world), IThink(world) {
    m_Type = ET_MORTAR;
    m_ExpireTime = GetTickCount() + LIFE_MS;
    SetAnimation("Mortar", "Normal");
    SetWidth(32);
    SetHeight(32);
    m_Drag = 0.0f;
    LaunchFromOwner(*this, owner, SPEED_BONUS, true);
  }

  bool OnCollide(CGameEntity*) override { return false; }

  void Think() override {
    LogPrint("%u: %s, %s\n", GetId(), stFloatText(m_Position.x).Get(), stFloatText(m_Position.y).Get());
    if (!HasRunOut(m_ExpireTime, GetTickCount())) return;
    TEntityPool<CPlayerShipBase>& players = GetWorld()->GetPlayers();
    for (size_t i = 0; i < players.GetCapacity(); ++i) {
      CPlayerShipBase* player = players.GetAt(i);
      // The loop runs over capacity, not a count of ships, so empty slots turn up.
      if (player == nullptr) continue;
      // Damage does not fall off with distance.
      if (DistanceSq(player) <= BLAST_RANGE_SQ) player->TakeDamage(m_Damage, m_Owner);
    }
    MarkForRemoval();
  }

  uint32_t m_ExpireTime = 0;
};
