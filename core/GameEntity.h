#pragma once
#include <cstdint>

#include "core/EntityAnimation.h"
#include "core/EntityInfo.h"

class CGameWorld;
class INetEntity;
class IMotion;
class ICollision;

// The virtual base of every entity. Mix-ins derive from it virtually, so a composed entity
// holds one CGameEntity and one CEntityInfo shared by all its parts. Entities live on the
// heap and are deleted through this class's virtual destructor.
class CGameEntity : public CEntityAnimation, public virtual CEntityInfo {
 public:
  // Registers the entity in the world's registry, which writes its id (no world: id 0).
  explicit CGameEntity(CGameWorld* world);
  CGameEntity(const CGameEntity&) = delete;
  CGameEntity& operator=(const CGameEntity&) = delete;
  // Leaves the world's registry.
  virtual ~CGameEntity();

  virtual CGameWorld* GetWorld() { return m_World; }
  virtual INetEntity* GetNet() { return nullptr; }
  virtual IMotion* GetMotion() { return nullptr; }
  virtual ICollision* GetCollision() { return nullptr; }

  void SetWidth(uint16_t width) {
    m_Width = width;
    UpdateRadius();
  }
  void SetHeight(uint16_t height) {
    m_Height = height;
    UpdateRadius();
  }
  void SetVelocity(const CVector& velocity) { m_Velocity = velocity; }
  stPosition* GetPosition() { return &m_Position; }

  // Energy does not recharge until the tick count has passed the hold.
  void HoldRecharge();
  uint32_t GetRechargeHold() const { return m_RechargeHold; }

  CGameWorld* m_World = nullptr;
  uint32_t m_RechargeHold = 0;
};
