// Overlapping gravity bombs and mines pulling a crowd, run through the pull's block walk and
// through its reference walk: after every tick every entity must be the same, bit for bit,
// last attacker included (a pulled entity stays credited to the nearest pulling bomb).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "entities/GravityPull.h"
#include "tests/entities/support/EntityTestWorld.h"
#include "tests/support/EntitySnapshot.h"

namespace {

using GravityBomb = TEntityGravityBomb<TestSide>;
using GravityMine = TEntityGravityMine<TestSide>;
using Mine = TEntityMine<TestSide>;
using TickState = std::vector<stEntityState>;

struct stRun {
  std::vector<TickState> m_Ticks;
  size_t m_CreditedToBombs = 0;  // entities whose last attacker was a live bomb, summed over ticks
  size_t m_CreditChanges = 0;    // an entity's last attacker moving from one bomb to another
};

class GravityPullMatch : public EntityTestWorld {
 protected:
  void TearDown() override {
    GravityUseReferenceWalk(false);
    EntityTestWorld::TearDown();
  }

  // Every run starts as EntityTestWorld::SetUp leaves it: the same clock and generator.
  stRun Play(bool reference, int ticks) {
    SetUp();
    UseArenaConfigs();
    GravityUseReferenceWalk(reference);

    // Ships drifting through a 1600-unit square and mines resting among them: several bombs
    // are within reach of most of them at once, at distances that differ tick by tick.
    std::vector<CGameEntity*> crowd;
    for (uint32_t i = 0; i < 60; ++i) {
      auto* p = Make<Player>(1600.0f + static_cast<float>(i % 8) * 210.0f + static_cast<float>(i) * 0.37f,
                             1600.0f + static_cast<float>(i / 8) * 205.0f, i + 1);
      p->m_Velocity = CVector(static_cast<float>(i % 5) - 2.0f, static_cast<float>(i % 3) - 1.0f);
      crowd.push_back(p);
    }
    for (uint32_t i = 0; i < 30; ++i) {
      crowd.push_back(Make<Mine>(1650.0f + static_cast<float>(i % 6) * 290.0f, 1700.0f + static_cast<float>(i / 6) * 310.0f,
                                 nullptr));
    }
    // Credits the pull must overwrite: a ship, an id nobody holds (and gravity mines below).
    for (size_t i = 0; i < crowd.size(); i += 3) crowd[i]->SetLastAttacker(crowd[(i + 1) % crowd.size()]->GetId());
    for (size_t i = 1; i < crowd.size(); i += 9) crowd[i]->SetLastAttacker(987654u);
    // Mines go off and ships die: the crowd is held by id from here on.
    std::vector<uint32_t> ids;
    for (const CGameEntity* e : crowd) ids.push_back(e->GetId());
    const auto credit = [&](size_t first, size_t step, uint32_t attacker) {
      for (size_t i = first; i < ids.size(); i += step) {
        if (CGameEntity* e = m_World->GetRegistry().Find(ids[i])) e->SetLastAttacker(attacker);
      }
    };

    constexpr float kBombAt[][4] = {
        {2000, 2000, 1.5f, 0.5f},  {2900, 2300, -1.0f, 1.0f}, {2300, 3000, 0.0f, -1.5f},
        {3100, 3100, -0.5f, -0.5f}, {1800, 2800, 1.0f, 0.0f},  {2600, 1800, 0.0f, 1.0f},
    };
    constexpr float kMineAt[][2] = {{2450, 2450}, {1900, 3200}, {3200, 1900}};
    std::vector<uint32_t> bombs;
    uint32_t lastMine = 0;
    stRun run;
    for (int t = 0; t < ticks; ++t) {
      if (t % 23 == 0) {
        const auto* at = kBombAt[(t / 23) % std::size(kBombAt)];
        auto* bomb = Make<GravityBomb>(at[0], at[1], nullptr);
        bomb->m_Velocity = CVector(at[2], at[3]);
        // Some of the crowd start credited to the new bomb, wherever it is.
        credit(static_cast<size_t>(t / 23) % 7, 7, bomb->GetId());
        bombs.push_back(bomb->GetId());
      }
      if (t % 57 == 0) {
        const auto* at = kMineAt[(t / 57) % std::size(kMineAt)];
        lastMine = Make<GravityMine>(at[0], at[1], nullptr)->GetId();
        credit(4, 11, lastMine);
      }
      const TickState before = SnapshotEntities(*m_World);
      Tick();
      run.m_Ticks.push_back(SnapshotEntities(*m_World));
      for (const stEntityState& e : run.m_Ticks.back()) {
        const bool toBomb = std::find(bombs.begin(), bombs.end(), e.m_LastAttacker) != bombs.end();
        run.m_CreditedToBombs += toBomb && IsAlive(e.m_LastAttacker) ? 1 : 0;
        for (const stEntityState& b : before) {
          if (b.m_Id == e.m_Id && toBomb && b.m_LastAttacker != e.m_LastAttacker &&
              std::find(bombs.begin(), bombs.end(), b.m_LastAttacker) != bombs.end()) {
            ++run.m_CreditChanges;
          }
        }
      }
    }
    GravityUseReferenceWalk(false);
    TearDown();
    return run;
  }
};

TEST_F(GravityPullMatch, EveryEntityAndCreditAsTheReferenceWalk) {
  constexpr int kTicks = 400;
  const stRun reference = Play(true, kTicks);
  const stRun walk = Play(false, kTicks);
  ExpectSameTicks(reference.m_Ticks, walk.m_Ticks);
  if (HasFatalFailure()) return;
  // Bombs held credits and handed them on as they came nearer or went.
  EXPECT_GT(reference.m_CreditedToBombs, 1000u);
  EXPECT_GT(reference.m_CreditChanges, 20u);
}

}  // namespace
