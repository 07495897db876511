/*
 * Implements the entity creation functions for tests, reporting through static members that
 * outlive a single test. Reset therefore has to run between tests, or calls, counts and the
 * callback carry over.
 */
#include "tests/core/support/EntityFactoryStub.h"

#include <cmath>

#include "core/GameEntity.h"
#include "core/NetEntity.h"

std::vector<stFireCall> CEntityFactoryStub::s_FireCalls;
std::function<void(uint32_t&, uint32_t&)> CEntityFactoryStub::s_OnFire;
unsigned CEntityFactoryStub::s_PhotonsCreated = 0;
CGameEntity* CEntityFactoryStub::s_LastPhoton = nullptr;
float CEntityFactoryStub::s_PhotonSpeed = 10.0f;

namespace {
constexpr int32_t PHOTON_TYPE = 20;

class CStubPhoton : public INetEntity {
 public:
  // CGameEntity is a virtual base, so this most derived class has to construct it itself.
  CStubPhoton(CGameWorld* world, CGameEntity& owner) : CGameEntity(world), INetEntity(world) {
    m_Type = PHOTON_TYPE;
    m_Owner = owner.GetId();
    // The heading is read once at creation: at angle 0 and speed 10 the photon gets (10, 0), and
    // later turns of the owner do not change it.
    m_Velocity = CVector(std::cos(owner.GetAngle()) * CEntityFactoryStub::s_PhotonSpeed,
                         std::sin(owner.GetAngle()) * CEntityFactoryStub::s_PhotonSpeed);
  }
  void UpdateNet() override {}
};
}  // namespace

void CEntityFactoryStub::Reset() {
  s_FireCalls.clear();
  s_OnFire = nullptr;
  s_PhotonsCreated = 0;
  // Only the pointer is dropped here; the photon itself is not deleted.
  s_LastPhoton = nullptr;
  s_PhotonSpeed = 10.0f;
}

void FireWeapon(CGameEntity& ship, const CShipConfiguration::Weapon& record, uint32_t& nextFireTime,
                uint32_t& placedId) {
  CEntityFactoryStub::s_FireCalls.push_back({&ship, record});
  // Without a callback the caller's timer and placed id stay untouched.
  if (CEntityFactoryStub::s_OnFire) CEntityFactoryStub::s_OnFire(nextFireTime, placedId);
}

CGameEntity* CreatePhoton(CGameWorld& world, CGameEntity& owner) {
  auto* photon = new CStubPhoton(&world, owner);
  ++CEntityFactoryStub::s_PhotonsCreated;
  CEntityFactoryStub::s_LastPhoton = photon;
  return photon;
}
