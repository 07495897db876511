#pragma once
#include <cstdint>

#include "core/Position.h"
#include "core/Vector.h"

class CGameEntity;

// The data of one entity, shared by all its parts (every mix-in reaches one copy through the
// virtual base). Also used on its own as a replication snapshot.
class CEntityInfo {
 public:
  CEntityInfo() = default;
  // Copies take their own copy of the name: no two infos ever share or free one buffer.
  CEntityInfo(const CEntityInfo& other);
  CEntityInfo& operator=(const CEntityInfo& other);
  virtual ~CEntityInfo();

  virtual void TakeDamage(int32_t amount, uint32_t attackerId);
  virtual int32_t GetArmor() { return m_Armor; }
  virtual int32_t GetEnergy() { return m_Energy; }
  virtual int32_t GetDamage() { return m_Damage; }

  uint32_t GetId() const { return m_Id; }
  int32_t GetType() const { return m_Type; }
  float GetAngle() const { return m_Angle; }
  CVector* GetVelocity() { return &m_Velocity; }
  void CopyVelocity(CVector& out) const { out = m_Velocity; }
  float GetRadius() const { return m_Radius; }
  float GetMass() const { return m_Mass; }
  void SetDamage(int32_t damage) { m_Damage = damage; }
  void SetMaxEnergy(int32_t value) { m_MaxEnergy = value; }
  void SetMaxArmor(int32_t value) { m_MaxArmor = value; }
  bool IsDead() const { return m_Dead != 0; }
  void SetDead(bool dead) { m_Dead = dead ? 1 : 0; }
  void MarkForRemoval() { m_Remove = 1; }
  bool IsMarkedForRemoval() const { return m_Remove != 0; }
  uint32_t GetLastAttacker() const { return m_LastAttacker; }
  void SetLastAttacker(uint32_t id) { m_LastAttacker = id; }
  uint32_t GetOwnerId() const { return m_Owner; }
  uint32_t GetConfigId() const { return m_ConfigId; }
  void SetConfigId(uint32_t id) { m_ConfigId = id; }

  // Stores a private copy of the name (null clears it).
  void SetName(const char* name);
  const char* GetName() const { return m_Name; }

  // Every field except the two replication bytes; the name is copied, not shared.
  void Copy(const CEntityInfo& other);
  // radius = max(width, height) / 2
  void UpdateRadius();
  // Squared distance between the positions; -1 when other is null.
  float DistanceSq(const CGameEntity* other) const;
  float DistanceSqTo(const CEntityInfo& other) const {
    const float dx = other.m_Position.x - m_Position.x;
    const float dy = other.m_Position.y - m_Position.y;
    return dx * dx + dy * dy;
  }

  // Over the ship configuration id.
  const char* GetShipTypeName() const;
  int GetLoadoutSize() const;
  // Six weapon kinds; a row of zeros for an id outside the table.
  const int32_t* GetLoadoutKinds() const;

  int32_t m_Type = 0;
  uint32_t m_Id = 0;
  stPosition m_Position;
  uint16_t m_Width = 0;
  uint16_t m_Height = 0;
  float m_Angle = 0.0f;
  CVector m_Velocity;
  float m_Radius = 0.0f;
  float m_Mass = 300.0f;
  int32_t m_Damage = 0;
  int32_t m_Energy = 300;
  int32_t m_Armor = 100;
  int32_t m_MaxEnergy = 300;
  int32_t m_MaxArmor = 100;
  uint8_t m_Remove = 0;
  uint8_t m_Dead = 0;
  uint32_t m_LastAttacker = 0;
  uint32_t m_Owner = 0;
  char* m_Name = nullptr;  // owned; change it only through SetName
  uint32_t m_ConfigId = 0;
  uint8_t m_NetChanged = 0;  // replication: bit 0 position, bit 1 heading changed
  uint8_t m_NetNew = 0;      // replication: entity information still to be sent
};
