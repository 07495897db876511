#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>

#include <gtest/gtest.h>

#include "core/AIFollow.h"
#include "core/AIPilot.h"
#include "core/AIShoot.h"
#include "core/CollisionNormal.h"
#include "core/GameWorld.h"
#include "core/ShipConfiguration.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/core/support/EntityFactoryStub.h"
#include "tests/core/support/TestEntities.h"

// A networked entity that only stands somewhere (a target or a bystander).
class CAITestShip : public CTestNet {
 public:
  CAITestShip(CGameWorld* world, int32_t type, float x, float y) : CGameEntity(world), CTestNet(world) {
    m_Type = type;
    m_Position = {x, y};
  }
};

// Follower and shooter on their own, as a guided weapon or a plain shooter would use them.
class CAITestFollower : public CAIFollow, public CTestNet {
 public:
  CAITestFollower(CGameWorld* world, uint32_t target)
      : CGameEntity(world), IThink(world), CMotionNormal(world), CAIFollow(world, target), CTestNet(world) {}
};

class CAITestShooter : public CAIShoot, public CTestNet {
 public:
  CAITestShooter(CGameWorld* world, uint32_t target)
      : CGameEntity(world), IThink(world), CAIShoot(world, target), CTestNet(world) {}
};

// The pilot composed like the AI ship: pilot, network part, collision part.
class CAITestPilotShip : public CAIPilot, public CTestNet, public CCollisionNormal {
 public:
  CAITestPilotShip(CGameWorld* world, uint32_t target)
      : CGameEntity(world), IThink(world), CMotionNormal(world), CAIPilot(world, target), CTestNet(world),
        CCollisionNormal(world) {
    m_Type = 2;
  }
};

// Scripted random values, consumed in order; running out fails loudly through a sentinel.
class CRandQueue {
 public:
  static constexpr int EXHAUSTED = 12345;
  CRandQueue() {
    SetRandScript([this] {
      ++m_Drawn;
      if (m_Values.empty()) return EXHAUSTED;
      const int v = m_Values.front();
      m_Values.pop_front();
      return v;
    });
  }
  ~CRandQueue() { ClearRandScript(); }
  CRandQueue(const CRandQueue&) = delete;
  CRandQueue& operator=(const CRandQueue&) = delete;

  void Push(std::initializer_list<int> values) { m_Values.insert(m_Values.end(), values); }
  size_t Left() const { return m_Values.size(); }
  unsigned Drawn() const { return m_Drawn; }

 private:
  std::deque<int> m_Values;
  unsigned m_Drawn = 0;
};

// Clean tables, fake clock, fresh shot timer and factory stub for every AI test.
class CAITestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    CShipConfiguration::ResetTables();
    CEntityFactoryStub::Reset();
    CAIShoot::ResetSharedTimer();
    SetFakeTickCount(100000);
  }
  void TearDown() override {
    CShipConfiguration::ResetTables();
    CEntityFactoryStub::Reset();
    CAIShoot::ResetSharedTimer();
    UseRealTickCount();
  }
};
