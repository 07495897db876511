// A crowded match of every entity kind on the shipped arenas, run through the collision broad
// phase and through the walk over every entity and wall: after every tick every entity must
// be the same, bit for bit, and every player must have heard the same events in the same
// order (wall hits, damage, deaths and placements follow the order of the contacts).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CollisionBroadPhase.h"
#include "tests/entities/support/EntityTestWorld.h"
#include "tests/support/EntitySnapshot.h"
#include "tests/support/ShippedMaps.h"

namespace {

using TickState = std::vector<stEntityState>;

struct stMatch {
  std::vector<TickState> m_Ticks;
  CCollisionBroadPhase::stCounts m_Counts;
  size_t m_MostEntities = 0;
  std::vector<int32_t> m_KindsSeen;
};

class BroadPhaseMatch : public EntityTestWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    CollisionUseReferenceWalk(false);
    EntityTestWorld::TearDown();
  }

  // Everything starts as EntityTestWorld::SetUp leaves it, so both runs see the same clock,
  // generator and shared timers.
  stMatch Play(bool reference, int ticks) {
    SetUp();
    // The weapon records are the built-in ones SetUp restores: the shipped server_config.lua's.
    UseArenaConfigs();
    CollisionUseReferenceWalk(reference);
    CGameMap& map = m_World->GetMap();
    EXPECT_TRUE(map.Load((ShippedDataDir() + "/" + GetParam()).c_str()));
    const std::vector<stPosition> spawns = map.GetSpawnPoints();

    // Players crowd a few spawn points, as a full server's do; the pilots take every one.
    std::vector<Player*> players;
    for (uint32_t i = 0; i < 48; ++i) {
      auto* p = new Player(m_World.get(), i + 1);
      p->ApplyShipConfig(i % CShipConfiguration::CONFIG_RECORDS);
      const stPosition at = spawns[(i % 4) % spawns.size()];
      p->SetPosition({at.x + static_cast<float>(i % 5) * 7.0f, at.y + static_cast<float>(i % 3) * 7.0f});
      players.push_back(p);
    }
    for (uint32_t i = 0; i < 30; ++i) {
      auto* pilot = new AIShip(m_World.get(), 0);
      pilot->PlaceAtSpawnPoint(i);
    }

    stMatch match;
    m_World->GetBroadPhase().ResetCounts();
    for (int t = 0; t < ticks; ++t) {
      // Keys change every 20 ticks: moving, turning and each weapon slot in turn.
      if (t % 20 == 0) {
        for (size_t i = 0; i < players.size(); ++i) {
          const uint32_t k = static_cast<uint32_t>(i * 7 + t / 20 * 3);
          uint8_t held[CInputBuffer::KEY_COUNT] = {};
          if (k % 3 != 0) held[KEY_FORWARD] = 0x80;
          if (k % 5 == 1) held[KEY_AFTERBURNER] = 0x80;
          if (k % 4 == 1) held[KEY_TURN_LEFT] = 0x80;
          if (k % 4 == 2) held[KEY_TURN_RIGHT] = 0x80;
          if (k % 7 == 3) held[KEY_STRAFE_LEFT] = 0x80;
          held[PLAYER_WEAPON_KEYS[(k + static_cast<uint32_t>(t / 20)) % std::size(PLAYER_WEAPON_KEYS)]] = 0x80;
          CInputBuffer keys;
          keys.SetFromKeyStates(held);
          players[i]->SetKeys(keys);
        }
      }
      Tick();
      match.m_Ticks.push_back(SnapshotEntities(*m_World));
      match.m_MostEntities = std::max(match.m_MostEntities, match.m_Ticks.back().size());
      for (const stEntityState& e : match.m_Ticks.back()) {
        const auto kind = static_cast<int32_t>(e.m_Type);
        if (std::find(match.m_KindsSeen.begin(), match.m_KindsSeen.end(), kind) == match.m_KindsSeen.end()) {
          match.m_KindsSeen.push_back(kind);
        }
      }
    }
    match.m_Counts = m_World->GetBroadPhase().GetCounts();
    CollisionUseReferenceWalk(false);
    TearDown();
    return match;
  }

};

TEST_P(BroadPhaseMatch, EveryEntityAndEveryEventAsTheFullWalk) {
  constexpr int kTicks = 900;
  const stMatch reference = Play(true, kTicks);
  const stMatch grid = Play(false, kTicks);
  ExpectSameTicks(reference.m_Ticks, grid.m_Ticks);
  if (HasFatalFailure()) return;
  // The match was crowded and had nearly every kind the loadouts fire, and the grid tested a
  // small part of the pairs and walls.
  EXPECT_GT(reference.m_MostEntities, 180u);
  EXPECT_GE(reference.m_KindsSeen.size(), 18u);
  EXPECT_LT(grid.m_Counts.m_PairTests * 5, reference.m_Counts.m_PairTests);
  EXPECT_LT(grid.m_Counts.m_WallTests * 5, reference.m_Counts.m_WallTests);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BroadPhaseMatch, ::testing::Values("MyMap_0.fzm", "Mayhem.fzm"),
                         [](const auto& info) { return MapTestName(info.param); });

}  // namespace
