#pragma once
// A headless arena for the entity tests: a 150 x 150-tile world, a fake clock that advances
// 33 ms per update, the built-in tables and a scripted or seeded generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/AIShoot.h"
#include "core/GameWorld.h"
#include "core/ShipConfiguration.h"
#include "entities/EntityByType.h"
#include "entities/TurretRefire.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "tests/entities/support/TestSide.h"

class EntityTestWorld : public ::testing::Test {
 protected:
  static constexpr uint32_t START = 100000;
  static constexpr uint32_t STEP = 33;

  void SetUp() override {
    SetFakeTickCount(START);
    SeedRand(1);
    ClearRandScript();
    CShipConfiguration::ResetTables();
    CTurretRefire::Reset();
    CAIShoot::ResetSharedTimer();
    TestSide::s_KillCredits = 0;
    ResetWorld();
  }

  // A fresh 150 x 150-tile world.
  void ResetWorld() {
    m_World = std::make_unique<CGameWorld>();
    m_World->GetMap().Create(150, 150);
  }

  void TearDown() override {
    m_World.reset();
    ClearRandScript();
    CShipConfiguration::ResetTables();
    UseRealTickCount();
  }

  // Ship configurations as a server script would give them: every ship 300 energy and 100
  // armor, thrust 0.6, 4 degrees a tick, the loadout the heads-up display shows.
  static void UseArenaConfigs() {
    for (unsigned id = 0; id < CShipConfiguration::CONFIG_RECORDS; ++id) {
      CShipConfiguration::Config c = *CShipConfiguration::GetConfigData(id);
      c.SetEnergy(300);
      c.SetArmor(100);
      c.SetThrust(0.6f);
      c.SetTurnRate(4.0f);
      for (unsigned slot = 0; slot < CShipConfiguration::CONFIG_WEAPONS; ++slot) c.SetWeapon(slot, g_LoadoutKinds[id][slot]);
      CShipConfiguration::SetConfigData(id, c);
    }
  }

  // One server tick: the clock moves 33 ms, then the world updates.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      AdvanceFakeTickCount(STEP);
      m_World->Update();
    }
  }

  // Every later Rand() returns the values in turn, then 0.
  void ScriptRand(std::vector<int> values) {
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(values), 0);
    SetRandScript([state] { return state->second < state->first.size() ? state->first[state->second++] : 0; });
  }

  template <class T, class... Args>
  T* Make(float x, float y, Args&&... args) {
    T* e = new T(m_World.get(), std::forward<Args>(args)...);
    e->GetNet()->SetPosition(stPosition{x, y});
    return e;
  }

  size_t EntityCount() const { return m_World->GetNetEntities().CountEntries(); }
  bool IsAlive(uint32_t id) const { return m_World->GetRegistry().Find(id) != nullptr; }

  // The entities of a type, in network-list order.
  std::vector<CGameEntity*> OfType(int32_t type) const {
    std::vector<CGameEntity*> out;
    TEntityPool<INetEntity>& list = m_World->GetNetEntities();
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      INetEntity* e = list.GetAt(i);
      if (e != nullptr && e->GetType() == type) out.push_back(e);
    }
    return out;
  }

  CLogCapture m_Log;  // keeps the deletion lines off standard output
  std::unique_ptr<CGameWorld> m_World;
};

using Player = TEntityPlayer<TestSide>;
using AIShip = TEntityColTest<TestSide>;
