#include <gtest/gtest.h>

#include <cmath>

#include "tests/entities/support/EntityTestWorld.h"

namespace {

class ArenaScenarioTest : public EntityTestWorld {
 protected:
  void SetUp() override {
    EntityTestWorld::SetUp();
    UseArenaConfigs();
  }

  void BuildArena() {
    // A small walled arena inside the edge, with three spawn points.
    CGameMap& map = m_World->GetMap();
    const float lo = 200.0f, hi = 1000.0f;
    map.AddWall({lo, lo, lo, hi});
    map.AddWall({lo, hi, hi, hi});
    map.AddWall({hi, hi, hi, lo});
    map.AddWall({hi, lo, lo, lo});
    map.AddSpawnPoint({400, 400});
    map.AddSpawnPoint({800, 800});
    map.AddSpawnPoint({400, 800});
  }
};

// Two computer pilots fight for a minute of game time: everything stays finite and on the
// map, and what they fire does not pile up.
TEST_F(ArenaScenarioTest, TwoAIShipsFight) {
  for (unsigned seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    BuildArena();
    SeedRand(seed);
    auto* a = new AIShip(m_World.get(), 0);
    auto* b = new AIShip(m_World.get(), 0);
    a->PlaceAtSpawnPoint(1);
    b->PlaceAtSpawnPoint(2);
    size_t most = 0;
    int deaths = 0;
    bool wasDead[2] = {false, false};
    for (int tick = 0; tick < 1800; ++tick) {
      Tick();
      most = std::max(most, EntityCount());
      TEntityPool<INetEntity>& list = m_World->GetNetEntities();
      for (size_t i = 0; i < list.GetCapacity(); ++i) {
        INetEntity* e = list.GetAt(i);
        if (e == nullptr) continue;
        ASSERT_TRUE(std::isfinite(e->m_Position.x) && std::isfinite(e->m_Position.y)) << e->GetType();
        ASSERT_TRUE(std::isfinite(e->m_Velocity.GetX()) && std::isfinite(e->m_Velocity.GetY()));
        // The electric mine's think sets the whole vector to its target; motion caps it.
        if (e->GetType() != ET_ELECMINE) {
          ASSERT_LE(e->m_Velocity.Length(), 50.0f + 1e-3f);
        }
      }
      AIShip* ships[2] = {a, b};
      for (int s = 0; s < 2; ++s) {
        // Ships stay in the arena's edge square; the walls keep them near their cell.
        ASSERT_GE(ships[s]->m_Position.x, -100.0f);
        ASSERT_LE(ships[s]->m_Position.x, 3300.0f);
        ASSERT_GE(ships[s]->m_Position.y, -100.0f);
        ASSERT_LE(ships[s]->m_Position.y, 3300.0f);
        if (ships[s]->IsDead() && !wasDead[s]) ++deaths;
        wasDead[s] = ships[s]->IsDead();
      }
    }
    EXPECT_LT(most, 400u);
    EXPECT_GT(most, 2u);  // they did fire
    // Only placed devices outlive their ships: at most one each.
    delete a;
    delete b;
    for (int tick = 0; tick < 400; ++tick) Tick();
    EXPECT_LE(EntityCount(), 2u) << "deaths " << deaths;
    ResetWorld();
  }
}

}  // namespace
