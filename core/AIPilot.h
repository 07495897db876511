#pragma once
#include <cstdint>

#include "core/AIFollow.h"
#include "core/AIShoot.h"
#include "core/ShipConfiguration.h"
#include "core/UnitVector3.h"

// The computer pilot of the AI ship. A slowly changing attitude picks its ship configuration,
// its targets and its weapons: x grows while the target lives and drops when it is dead, z grows
// while the pilot touches nothing and drops on contact, y drifts down every tick; a strongly
// negative y makes the pilot switch targets at random.
class CAIPilot : public CAIShoot, public CAIFollow {
 public:
  static constexpr float CHOOSE_DIST_SQ = 1000000.0f;  // beyond 1000 units: another target
  static constexpr float DODGE_DIST_SQ = 20000.0f;     // within about 141 units: dodge
  static constexpr float FIRST_BLOCKING_TIME = 0.6f;   // walls farther along the way are ignored
  static constexpr float SLOW_ALONG_WALL = 3.0f;

  CAIPilot(CGameWorld* world, uint32_t target);

  void Think() override;
  void Shoot() override;
  void Follow() override;
  IMotion* GetMotion() override { return static_cast<CMotionNormal*>(this); }

  void SetConfig(uint32_t index);
  // Stores the attitude, clears the refire timer and takes the configuration of its octant.
  void SetAttitude(const CUnitVector3& attitude);
  void Fire(const CShipConfiguration::Weapon* record);

  void UpdateAttitude();
  void Decide();
  void ChooseTarget();
  void Dodge();
  void Navigate();
  void AvoidWall(float t);

  CUnitVector3& GetAttitude() { return m_Attitude; }
  const CUnitVector3& GetAttitude() const { return m_Attitude; }

  CUnitVector3 m_Attitude;
  int32_t m_BlockingWall = -1;  // map wall index, -1 = none
  uint32_t m_NextFireTime = 0;  // 0 = may fire at once
  uint32_t m_PlacedId = 0;

 private:
  // The weapon record of a fire slot of the pilot's configuration.
  const CShipConfiguration::Weapon* SlotWeapon(unsigned slot) const;
};
