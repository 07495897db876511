// Flight over every shipped arena: a player ship on afterburner, started at rest from every
// spawn point in 360 headings and flown straight for 150 ticks (its motion and collision steps,
// as the server's world update runs them), never moves further in one tick than the speed cap
// plus its radius, never leaves the arena, and never ends inside a wall's closed loop deeper
// than a contact leaves it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "core/CollisionNormal.h"
#include "core/Vector.h"
#include "tests/entities/support/EntityTestWorld.h"
#include "tests/support/ShippedMaps.h"

namespace {

constexpr int kHeadings = 360;
constexpr int kTicks = 150;
// Heading h flies with thrust kThrusts[h % 4]: configuration 0 of the shipped server_config.lua
// (which every player ship moves by), the test configurations', a faster one, and one whose
// afterburner reaches the speed cap.
constexpr float kThrusts[] = {0.40f, 0.60f, 1.00f, 2.00f};

struct stFlightFaults {
  int m_Runs = 0;
  int m_LongMoves = 0;  // runs with a one-tick move above the cap plus the radius
  int m_Outside = 0;    // runs that left the arena
  int m_Inside = 0;     // runs that end inside an obstacle
  int m_WallTouches = 0;
  float m_LongestMove = 0.0f;
  std::string m_First;  // the first faulty run, to reproduce it
};

class ArenaFlight : public EntityTestWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  // One run: where it starts, how it goes.
  void Fly(Player& ship, const stPosition& spawn, size_t spawnIndex, int heading, stFlightFaults& faults) {
    const float thrust = kThrusts[heading % std::size(kThrusts)];
    ship.m_Thrust = thrust;
    ship.m_AfterburnerThrust = 2.0f * thrust;
    ship.m_Velocity.Clear();
    ship.m_Angle = static_cast<float>(heading) * DEG_TO_RAD;
    ship.m_LastAttacker = 0;
    ship.GetNet()->SetPosition(spawn);
    const float limit = CVector::MAX_LENGTH + ship.GetRadius();
    bool longMove = false;
    bool outside = false;
    float lastMove = 0.0f;
    for (int tick = 0; tick < kTicks; ++tick) {
      const stPosition before = ship.m_Position;
      ship.m_Afterburner = 1;
      ship.Move(1.0f);
      ship.Collide(1.0f);
      const stPosition& p = ship.m_Position;
      const float move = std::hypot(p.x - before.x, p.y - before.y);
      lastMove = move;
      if (!(move <= limit)) longMove = true;
      if (!(move <= faults.m_LongestMove)) faults.m_LongestMove = move;
      if (!(p.x >= 0.0f && p.x <= CCollisionNormal::ARENA_SIZE && p.y >= 0.0f && p.y <= CCollisionNormal::ARENA_SIZE))
        outside = true;
    }
    // A contact leaves the centre past a wall by at most its last tick's move until the
    // bounce takes it out; deeper, it is inside the obstacle.
    const bool inside = ObstacleDepth(m_World->GetMap(), ship.m_Position.x, ship.m_Position.y) > lastMove;
    stGameEvent event;
    while (ship.PopEvent(event)) faults.m_WallTouches += event.GetType() == EV_WALL_HIT ? 1 : 0;
    ++faults.m_Runs;
    faults.m_LongMoves += longMove ? 1 : 0;
    faults.m_Outside += outside ? 1 : 0;
    faults.m_Inside += inside ? 1 : 0;
    if ((longMove || outside || inside) && faults.m_First.empty()) {
      std::ostringstream run;
      run << "spawn point " << spawnIndex << " (" << spawn.x << ", " << spawn.y << "), heading " << heading
          << " degrees, ends at (" << ship.m_Position.x << ", " << ship.m_Position.y << ")";
      faults.m_First = run.str();
    }
  }
};

TEST(ArenaFlightMaps, EveryShippedMapIsFlown) {
  std::set<std::string> flown(std::begin(kShippedMaps), std::end(kShippedMaps));
  size_t maps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedDataDir())) {
    if (entry.path().extension() != ".fzm") continue;
    ++maps;
    EXPECT_EQ(flown.count(entry.path().filename().string()), 1u) << entry.path();
  }
  EXPECT_EQ(maps, flown.size());
}

TEST_P(ArenaFlight, AfterburnerFromEverySpawnPointStaysInTheArenaAndMovesNoFurtherThanItsSpeed) {
  CGameMap& map = m_World->GetMap();
  ASSERT_TRUE(map.Load((ShippedDataDir() + "/" + GetParam()).c_str()));
  const std::vector<stPosition> spawns = map.GetSpawnPoints();
  ASSERT_FALSE(spawns.empty());
  Player* ship = Make<Player>(spawns[0].x, spawns[0].y, 1u);

  stFlightFaults faults;
  for (size_t i = 0; i < spawns.size(); ++i) {
    for (int heading = 0; heading < kHeadings; ++heading) Fly(*ship, spawns[i], i, heading, faults);
  }
  EXPECT_EQ(faults.m_Runs, static_cast<int>(spawns.size()) * kHeadings);
  EXPECT_EQ(faults.m_LongMoves, 0) << "longest one-tick move " << faults.m_LongestMove << "; first: " << faults.m_First;
  EXPECT_EQ(faults.m_Outside, 0) << faults.m_First;
  EXPECT_EQ(faults.m_Inside, 0) << faults.m_First;
  // Flown up to the speed cap, and into walls and edges again and again.
  EXPECT_GT(faults.m_LongestMove, 45.0f);
  EXPECT_GT(faults.m_WallTouches, 10 * faults.m_Runs);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ArenaFlight, ::testing::ValuesIn(kShippedMaps),
                         [](const auto& info) { return MapTestName(info.param); });

}  // namespace
