#pragma once
#include <cstdint>
#include <cstring>

#include "core/CollisionNormal.h"
#include "core/EntityRegistry.h"
#include "core/GameEvent.h"
#include "core/MotionNormal.h"
#include "core/PlayerShipBase.h"
#include "core/ShipConfiguration.h"
#include "core/Think.h"
#include "entities/EntityRules.h"
#include "entities/EntityTypes.h"
#include "entities/ShipRules.h"
#include "entities/TickRules.h"
#include "entities/WeaponFire.h"
#include "platform/Random.h"

// Canonical action codes of the client input key set (the default keys' scan codes).
enum PlayerActionKey : uint8_t {
  KEY_STRAFE_LEFT = 71,
  KEY_STRAFE_RIGHT = 73,
  KEY_AFTERBURNER = 82,
  KEY_TURN_LEFT = 75,
  KEY_TURN_RIGHT = 77,
  KEY_FORWARD = 72,
  KEY_REVERSE = 80,
  KEY_WEAPON_PRIMARY = 57,
  KEY_WEAPON_SECONDARY = 56,
  KEY_WEAPON_PRIMARY_AUX = 29,
  KEY_WEAPON_SECONDARY_AUX = 42,
  KEY_SUPPORT_1 = 16,
  KEY_SUPPORT_2 = 17,
  KEY_SUPPORT_3 = 18,
};

// The keys that fire the six loadout slots, in slot order.
inline constexpr uint8_t PLAYER_WEAPON_KEYS[CShipConfiguration::CONFIG_WEAPONS] = {
    KEY_WEAPON_PRIMARY, KEY_WEAPON_SECONDARY, KEY_WEAPON_PRIMARY_AUX, KEY_WEAPON_SECONDARY_AUX,
    KEY_SUPPORT_1,      KEY_SUPPORT_2};

// The ship of one human player. The server runs it: its think turns the player's key set into
// control flags and weapon fire, recharges, dies, credits the kill and respawns 2000 ms later.
// The client builds the same class for every player ship it hears of and runs only its
// network part.
template <class Side>
class TEntityPlayer : public Side::NetPart,
                      public CMotionNormal,
                      public CCollisionNormal,
                      public IThink,
                      public CPlayerShipBase {
 public:
  static constexpr int32_t AFTERBURNER_COST = 3;

  TEntityPlayer(CGameWorld* world, uint32_t clientId)
      : CGameEntity(world),
        Side::NetPart(world),
        CMotionNormal(world),
        CCollisionNormal(world),
        IThink(world),
        CPlayerShipBase(world, clientId) {
    m_Type = ET_PLAYER;
    m_PlacedId = 0;
    m_RespawnTime = 0;
    SetDead(false);
    m_RechargeHold = 0;
    SetAnimation(GetShipTypeName(), "Normal");
    SetWidth(64);
    SetHeight(64);
    m_NextFireTime = 0;
    ApplyShipConfig(0);
    m_Damage = SHIP_CONTACT_DAMAGE;
  }

  // Motion values of a ship configuration; energy and armor stay.
  void ApplyShipConfig(uint32_t id) {
    m_ConfigId = id;
    const CShipConfiguration::Config* c = CShipConfiguration::GetConfigData(id);
    m_TurnRate = c->m_TurnRate;
    m_Thrust = c->m_Thrust;
    m_AfterburnerThrust = 2.0f * m_Thrust;
    m_ReverseThrust = 0.75f * m_Thrust;
    m_StrafeThrust = 0.75f * m_Thrust;
  }

  void Think() override {
    const uint32_t now = GetTickCount();
    ExamineShipGates(*this, m_NextFireTime, now);
    m_StrafeLeft = m_StrafeRight = m_Afterburner = m_Forward = m_Reverse = m_TurnRight = m_TurnLeft = 0;
    if (IsDead() && HasRunOut(m_RespawnTime, now)) {
      m_Velocity.Clear();
      Respawn();
    }
    if (IsDead()) return;
    RechargeShip(*this, now);
    if (m_Armor < 1) Die(now);
    ReadMovementKeys();
    FireHeldWeapons();
  }

  void Fire(const CShipConfiguration::Weapon* record) {
    if (record != nullptr) FireWeaponFor<Side>(*this, *record, m_NextFireTime, m_PlacedId);
  }

  // Full armor and energy at a random spawn point (150, 150 on a map without any).
  void Respawn() override {
    const auto& points = GetWorld()->GetMap().GetSpawnPoints();
    const uint32_t index = points.empty() ? 0 : static_cast<uint32_t>(Rand()) % points.size();
    m_Armor = m_MaxArmor;
    m_Energy = m_MaxEnergy;
    const stPosition p = SpawnPointAt(GetWorld(), index);
    this->SetPosition(p);
  }

  // Energy first, then armor; a hit that leaves energy tells the ship and its attacker.
  // Death is decided by the next think.
  void TakeDamage(int32_t amount, uint32_t attackerId) override {
    AbsorbShipDamage(*this, amount, attackerId);
    if (m_Energy == 0) return;
    stGameEvent event(EV_DAMAGED, GetId(), stGameEvent::DEFAULT_B);
    event.SetData(&amount, sizeof(amount));
    QueueEvent(event);
    if (CPlayerShipBase* attacker = GetWorld()->GetPlayers().FindById(attackerId)) attacker->QueueEvent(event);
  }

  void SetPosition(const stPosition& p) override {
    AnnouncePlacement(*this);
    SetDead(false);
    Side::NetPart::SetPosition(p);
  }

  bool OnCollide(CGameEntity*) override {
    if (!IsDead()) return true;
    m_Velocity.Clear();
    return false;
  }

  // A wall hit costs twice the speed; thrown there by a gravity bomb, it counts for the bomb's
  // owner, otherwise for the ship itself.
  void OnBlocked() override {
    const float s = 2.0f * m_Velocity.Length();
    CGameEntity* e = GetWorld()->GetRegistry().Find(m_LastAttacker);
    const uint32_t credit = (e != nullptr && e->GetType() == ET_GRAVITYBOMB) ? e->m_Owner : GetId();
    TakeDamage(static_cast<int32_t>(s), credit);
  }

  void Move(float dt) override {
    if (!IsDead()) CMotionNormal::Move(dt);
  }

  uint32_t m_NextFireTime = 0;
  uint32_t m_PlacedId = 0;
  uint32_t m_RespawnTime = 0;

 private:
  void Die(uint32_t now) {
    CreditKill();
    KillShip(*this, now, m_RespawnTime);
    SetDead(true);
  }

  // A kill by a player ship scores for it; one the ship caused itself costs it a point.
  void CreditKill() {
    if (m_LastAttacker == 0) return;
    CPlayerShipBase* killer = GetWorld()->GetPlayers().FindById(m_LastAttacker);
    if (killer == nullptr) return;
    if (killer == static_cast<CPlayerShipBase*>(this)) {
      SetScore(static_cast<uint16_t>(GetScore() - 1));
    } else {
      killer->SetScore(static_cast<uint16_t>(killer->GetScore() + 1));
    }
    Side::AfterKillCredit(*GetWorld());
  }

  void ReadMovementKeys() {
    const CInputBuffer& keys = m_Keys;
    if (keys.IsKeyDown(KEY_STRAFE_LEFT)) m_StrafeLeft = 1;
    if (keys.IsKeyDown(KEY_STRAFE_RIGHT)) m_StrafeRight = 1;
    if (keys.IsKeyDown(KEY_AFTERBURNER) && m_Energy >= AFTERBURNER_COST) {
      m_Afterburner = 1;
      m_Energy -= AFTERBURNER_COST;
    }
    if (keys.IsKeyDown(KEY_TURN_LEFT)) {
      m_TurnLeft = 1;
      m_TurnRight = 0;
    }
    if (keys.IsKeyDown(KEY_TURN_RIGHT)) {
      m_TurnRight = 1;
      m_TurnLeft = 0;
    }
    if (keys.IsKeyDown(KEY_FORWARD)) m_Forward = 1;
    if (keys.IsKeyDown(KEY_REVERSE)) m_Reverse = 1;
  }

  void FireHeldWeapons() {
    for (unsigned slot = 0; slot < CShipConfiguration::CONFIG_WEAPONS; ++slot) {
      if (!m_Keys.IsKeyDown(PLAYER_WEAPON_KEYS[slot])) continue;
      const CShipConfiguration::Config* c = CShipConfiguration::GetConfigData(m_ConfigId);
      Fire(CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(c->GetWeapon(slot))));
    }
    // Support_3 (key 18) is read by nothing.
  }
};
