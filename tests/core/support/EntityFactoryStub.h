#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/EntityFactory.h"
#include "core/ShipConfiguration.h"
#include "core/Vector.h"

// The core tests' side of the entity creation hook: it records weapon fire and creates plain
// networked photons.
struct stFireCall {
  CGameEntity* m_Ship;
  CShipConfiguration::Weapon m_Record;
};

class CEntityFactoryStub {
 public:
  // Forgets every recorded call and restores the defaults.
  static void Reset();

  static std::vector<stFireCall> s_FireCalls;
  // Runs inside FireWeapon with the shooter's own timer and placed-device fields.
  static std::function<void(uint32_t& nextFireTime, uint32_t& placedId)> s_OnFire;

  static unsigned s_PhotonsCreated;
  static CGameEntity* s_LastPhoton;
  // A photon's velocity is its owner's heading times this speed.
  static float s_PhotonSpeed;
};
