#pragma once
#include <cstdint>

#include "core/AIPilot.h"
#include "core/CollisionNormal.h"
#include "core/GameEvent.h"
#include "core/PlayerShipBase.h"
#include "core/UnitVector3.h"
#include "entities/EntityTypes.h"
#include "entities/ShipRules.h"
#include "entities/TickRules.h"

// A ship flown by the computer pilot. The pilot chooses configuration, targets, flags and
// weapons; this class adds recharge, death and respawn, damage, wall damage, the events for
// the players and the attitude nudges on contact. Not a player: it gets no events, holds no
// score, and its kills credit nobody. Its dead state is its own, unseen by motion, collision
// and the missiles' target checks.
template <class Side>
class TEntityColTest : public CAIPilot, public Side::NetPart, public CCollisionNormal {
 public:
  TEntityColTest(CGameWorld* world, uint32_t targetId)
      : CGameEntity(world),
        IThink(world),
        CMotionNormal(world),
        CAIPilot(world, targetId),
        Side::NetPart(world),
        CCollisionNormal(world) {
    m_Type = ET_AISHIP;
    SetAnimation(GetShipTypeName(), "Normal");
    m_StrafeLeft = m_StrafeRight = m_Afterburner = m_Forward = m_Reverse = m_TurnRight = m_TurnLeft = 0;
    m_Owner = GetId();
    SetWidth(64);
    SetHeight(64);
    m_Dead = false;
    m_Damage = SHIP_CONTACT_DAMAGE;
  }

  bool IsDead() const { return m_Dead; }
  void SetDead(bool dead) { m_Dead = dead; }

  void Think() override {
    const uint32_t now = GetTickCount();
    ExamineShipGates(*this, m_NextFireTime, now);
    if (m_Dead && HasRunOut(m_RespawnTime, now)) PlaceAtSpawnPoint(1);
    if (m_Dead) return;
    RechargeShip(*this, now);
    if (m_Armor < 1) {
      KillShip(*this, now, m_RespawnTime);
      m_Dead = true;
    }
    CAIPilot::Think();
  }

  void TakeDamage(int32_t amount, uint32_t attackerId) override {
    AbsorbShipDamage(*this, amount, attackerId);
    if (m_Energy == 0) return;
    if (CPlayerShipBase* attacker = GetWorld()->GetPlayers().FindById(attackerId)) {
      attacker->QueueEvent(stGameEvent(EV_DAMAGED, GetId(), stGameEvent::DEFAULT_B));
    }
  }

  void SetPosition(const stPosition& p) override {
    AnnouncePlacement(*this);
    m_Dead = false;
    Side::NetPart::SetPosition(p);
  }

  bool OnCollide(CGameEntity* other) override {
    if (m_Dead) {
      m_Attitude.Add(0.0f, 0.2f, 0.0f);
      return false;
    }
    if (other != nullptr && IsShipType(other->GetType())) m_Attitude.Add(0.0f, 0.002f, 0.0f);
    return true;
  }

  // Twice the speed, truncated before doubling, in the ship's own name.
  void OnBlocked() override {
    if (m_Dead) return;
    TakeDamage(2 * static_cast<int32_t>(m_Velocity.Length()), GetId());
  }

  void Move(float dt) override {
    if (!m_Dead) CMotionNormal::Move(dt);
  }

  // Spawn point index mod n (150, 150 on a map without any), full armor and energy, at rest:
  // a dead ship against a wall keeps receiving the wall's bounce, which must not come along.
  void PlaceAtSpawnPoint(uint32_t index) {
    const stPosition p = SpawnPointAt(GetWorld(), index);
    m_Armor = m_MaxArmor;
    m_Energy = m_MaxEnergy;
    m_Velocity.Clear();
    this->SetPosition(p);
  }

  uint32_t m_RespawnTime = 0;
  bool m_Dead = false;
};
