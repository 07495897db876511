// The collision broad phase against the walk over every entity and every wall: scripted
// crowds run through the world's update both ways must leave every entity the same, bit for
// bit, after every tick, with every reaction in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/CollisionBroadPhase.h"
#include "core/GridCells.h"
#include "core/MapSector.h"
#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"
#include "tests/support/EntitySnapshot.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A small generator of the test's own, so a scene is the same in both runs.
class CSceneRandom {
 public:
  explicit CSceneRandom(uint32_t seed) : m_State(seed * 2654435761u + 1) {}
  uint32_t Next() {
    m_State = m_State * 1664525u + 1013904223u;
    return m_State >> 8;
  }
  float Between(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 1000001) / 1000000.0f; }
  bool Chance(unsigned percent) { return Next() % 100 < percent; }
  template <class T, size_t N>
  T Pick(const T (&values)[N]) {
    return values[Next() % N];
  }

 private:
  uint32_t m_State;
};

// One reaction, in the order the collision step made it.
struct stReaction {
  uint32_t m_Kind;  // 1 contact handler, 2 wall, 3 entity created
  uint32_t m_Self;
  uint32_t m_Other;
  bool operator==(const stReaction&) const = default;
};

enum CrowdRule : uint8_t {
  RULE_SOLID,    // impulse and damage
  RULE_VANISH,   // deals its damage, ends, no response (a projectile)
  RULE_PASS,     // no response
  RULE_SPAWN,    // creates an entity from inside the handler, then responds
};

struct stScene;

class CCrowdEntity : public CMotionNormal, public CCollisionNormal, public CTestNet {
 public:
  CCrowdEntity(CGameWorld* world, stScene& scene, uint16_t size, CrowdRule rule)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), CTestNet(world), m_Scene(scene), m_Rule(rule) {
    SetWidth(size);
    SetHeight(size);
  }
  bool OnCollide(CGameEntity* other) override;
  void OnBlocked() override;

  stScene& m_Scene;
  CrowdRule m_Rule;
};

struct stScene {
  CGameWorld* m_World = nullptr;
  CSceneRandom m_Random{1};
  std::vector<stReaction> m_Reactions;
  int m_SpawnBudget = 0;  // entities the handlers may still create this tick
  int m_Spawned = 0;

  CCrowdEntity* Add(float x, float y, uint16_t size, CrowdRule rule) {
    auto* e = new CCrowdEntity(m_World, *this, size, rule);
    PlaceAt(e, x, y);
    return e;
  }
};

bool CCrowdEntity::OnCollide(CGameEntity* other) {
  m_Scene.m_Reactions.push_back({1, GetId(), other->GetId()});
  switch (m_Rule) {
    case RULE_SOLID:
      return true;
    case RULE_VANISH:
      other->TakeDamage(m_Damage, GetId());
      MarkForRemoval();
      return false;
    case RULE_PASS:
      return false;
    case RULE_SPAWN:
      if (m_Scene.m_SpawnBudget > 0) {
        --m_Scene.m_SpawnBudget;
        ++m_Scene.m_Spawned;
        // Where the walk has yet to come, where it has been, and far away; a free slot or a
        // new block, as the lists have them.
        CSceneRandom& r = m_Scene.m_Random;
        const float x = r.Chance(70) ? m_Position.x + r.Between(-40.0f, 40.0f) : r.Between(0.0f, 3200.0f);
        const float y = r.Chance(70) ? m_Position.y + r.Between(-40.0f, 40.0f) : r.Between(0.0f, 3200.0f);
        CCrowdEntity* child = m_Scene.Add(x, y, r.Pick({8, 32, 64}), r.Chance(50) ? RULE_SOLID : RULE_VANISH);
        child->m_Velocity = CVector(r.Between(-8.0f, 8.0f), r.Between(-8.0f, 8.0f));
        child->SetDamage(3);
        m_Scene.m_Reactions.push_back({3, GetId(), child->GetId()});
      }
      return true;
  }
  return true;
}

void CCrowdEntity::OnBlocked() { m_Scene.m_Reactions.push_back({2, GetId(), 0}); }

struct stTick {
  std::vector<stEntityState> m_Entities;
  std::vector<stReaction> m_Reactions;
};

struct stRun {
  std::vector<stTick> m_Ticks;
  CCollisionBroadPhase::stCounts m_Counts;
  int m_Spawned = 0;
};

// What a scene adds to the world besides the crowd.
enum SceneExtras : unsigned {
  EXTRA_NONE = 0,
  EXTRA_HOSTILE = 1,  // values that are not numbers, infinite or enormous
  EXTRA_SWARM = 2,    // small and fast: what moves within a pass soon leaves its cell
};

class BroadPhase : public ::testing::Test {
 protected:
  void TearDown() override { CollisionUseReferenceWalk(false); }

  // A crowded scene of the seed, run for the ticks through the world's update.
  static stRun Run(uint32_t seed, unsigned extras, int ticks, bool reference) {
    CollisionUseReferenceWalk(reference);
    CGameWorld world;
    world.GetMap().Create(150, 150);  // 2 x 2 sectors: the far crowd lives in its own
    stScene scene;
    scene.m_World = &world;
    scene.m_Random = CSceneRandom(seed);
    CSceneRandom& r = scene.m_Random;
    Build(world, scene, extras);

    stRun run;
    world.GetBroadPhase().ResetCounts();
    for (int t = 0; t < ticks; ++t) {
      scene.m_Reactions.clear();
      scene.m_SpawnBudget = 6;
      // Thrust and turns keep the crowd moving into itself and the walls.
      TEntityPool<IMotion>& moving = world.GetMotionList();
      for (size_t i = 0; i < moving.GetCapacity(); ++i) {
        auto* m = dynamic_cast<CMotionNormal*>(moving.GetAt(i));
        if (m == nullptr) continue;
        m->m_Forward = r.Chance(40);
        m->m_Afterburner = r.Chance(5);
        m->m_TurnLeft = r.Chance(20);
      }
      world.Update();
      run.m_Ticks.push_back({SnapshotEntities(world), scene.m_Reactions});
    }
    run.m_Counts = world.GetBroadPhase().GetCounts();
    run.m_Spawned = scene.m_Spawned;
    CollisionUseReferenceWalk(false);
    return run;
  }

  static void Build(CGameWorld& world, stScene& scene, unsigned extras) {
    CSceneRandom& r = scene.m_Random;
    CGameMap& map = world.GetMap();
    // Walls of the tile grid, long diagonals, zero length, and obstacle sides on the edge.
    for (int i = 0; i < 40; ++i) {
      const float x = 32.0f * static_cast<float>(r.Next() % 100);
      const float y = 32.0f * static_cast<float>(r.Next() % 100);
      const float len = 32.0f * static_cast<float>(1 + r.Next() % 12);
      if (r.Chance(50)) {
        map.AddWall({x, y, x + len, y});
      } else {
        map.AddWall({x, y + len, x, y});
      }
    }
    map.AddWall({100.0f, 100.0f, 3100.0f, 3000.0f});
    map.AddWall({2900.0f, 300.0f, 400.0f, 2700.0f});
    map.AddWall({1600.0f, 1600.0f, 1600.0f, 1600.0f});
    map.AddWall({0.0f, 320.0f, 0.0f, 0.0f});
    map.AddWall({3200.0f, 0.0f, 3200.0f, 640.0f});

    const bool swarm = (extras & EXTRA_SWARM) != 0;
    const uint16_t crowdSizes[] = {0, 8, 16, 32, 32, 64, 64, 128, 160};
    const uint16_t swarmSizes[] = {0, 2, 4, 8, 12};
    const CrowdRule rules[] = {RULE_SOLID, RULE_SOLID, RULE_SOLID, RULE_VANISH, RULE_PASS, RULE_SPAWN};
    const float speed = swarm ? 50.0f : 20.0f;
    auto addSome = [&](int count, float cx, float cy, float spread) {
      for (int i = 0; i < count; ++i) {
        CCrowdEntity* e = scene.Add(cx + r.Between(-spread, spread), cy + r.Between(-spread, spread),
                                    swarm ? r.Pick(swarmSizes) : r.Pick(crowdSizes), r.Pick(rules));
        if (r.Chance(80)) e->m_Velocity = CVector(r.Between(-speed, speed), r.Between(-speed, speed));
        if (r.Chance(5)) e->m_Velocity = CVector(3.0f, 1.0f);  // equal velocities never part
        e->m_Angle = r.Between(0.0f, 6.28f);
        e->m_Mass = r.Pick({50.0f, 100.0f, 300.0f});
        e->SetDamage(static_cast<int32_t>(r.Next() % 40));
        e->m_Thrust = swarm ? r.Between(2.0f, 6.0f) : r.Between(0.2f, 2.0f);
        e->m_AfterburnerThrust = 2.0f * e->m_Thrust;
        if (r.Chance(4)) e->SetDead(true);
      }
    };
    // Three dense crowds, one spread over the arena, one beyond its edge, one in the
    // neighbouring sector.
    addSome(70, 800.0f, 800.0f, 90.0f);
    addSome(60, 2400.0f, 1200.0f, 60.0f);
    addSome(40, 1500.0f, 2600.0f, 30.0f);
    addSome(80, 1600.0f, 1600.0f, 1600.0f);
    addSome(15, 3300.0f, 1600.0f, 60.0f);
    addSome(30, 10000.0f, 500.0f, 80.0f);
    // Parts without a collision part of their own still get touched.
    for (int i = 0; i < 10; ++i) {
      auto* ghost = new CTestNetEntity(&world);
      PlaceAt(ghost, 800.0f + r.Between(-90.0f, 90.0f), 800.0f + r.Between(-90.0f, 90.0f));
      ghost->SetDamage(5);
    }

    if ((extras & EXTRA_HOSTILE) == 0) return;
    // Positions and radii no arena gives, in the arena's sector; the reaches no grid bounds
    // (an infinite radius touches every other entity) in the neighbouring one.
    struct {
      float x, y, radius;
      float sectorX;  // where it joins its sector
    } odd[] = {
        {kNaN, 800.0f, 16.0f, 800.0f},     {800.0f, kInf, 16.0f, 800.0f},    {-kInf, -kInf, 16.0f, 800.0f},
        {1e30f, 1e30f, 16.0f, 800.0f},     {1e30f, 1e30f, 16.0f, 800.0f},    {-1e30f, 5.0f, 16.0f, 800.0f},
        {810.0f, 790.0f, kNaN, 800.0f},    {820.0f, 800.0f, -24.0f, 800.0f}, {10000.0f, 500.0f, 1e20f, 10000.0f},
        {10010.0f, 510.0f, 3e38f, 10000.0f}, {10020.0f, 520.0f, kInf, 10000.0f},
    };
    for (const auto& o : odd) {
      CCrowdEntity* e = scene.Add(o.sectorX, 800.0f, 16, RULE_SOLID);
      e->m_Position = {o.x, o.y};  // stays listed in the sector it joined
      e->m_Radius = o.radius;
      e->m_Velocity = CVector(r.Between(-5.0f, 5.0f), r.Between(-5.0f, 5.0f));
    }
    // Walls too far or too long to list by cell: tested wherever the entity is.
    map.AddWall({2e7f, 2e7f, 2e7f + 64.0f, 2e7f});
    map.AddWall({-1e8f, 1500.0f, 1e8f, 1500.0f});
  }

  // The scene through the full walk, then through the broad phase: the same, tick by tick.
  static std::pair<stRun, stRun> RunBothWays(uint32_t seed, unsigned extras, int ticks) {
    std::pair<stRun, stRun> runs{Run(seed, extras, ticks, true), Run(seed, extras, ticks, false)};
    ExpectSame(runs.first, runs.second);
    return runs;
  }

  static void ExpectSame(const stRun& reference, const stRun& grid) {
    ASSERT_EQ(reference.m_Ticks.size(), grid.m_Ticks.size());
    for (size_t t = 0; t < reference.m_Ticks.size(); ++t) {
      const stTick& a = reference.m_Ticks[t];
      const stTick& b = grid.m_Ticks[t];
      ASSERT_EQ(a.m_Reactions.size(), b.m_Reactions.size()) << "tick " << t;
      for (size_t i = 0; i < a.m_Reactions.size(); ++i) {
        ASSERT_EQ(a.m_Reactions[i], b.m_Reactions[i]) << "tick " << t << " reaction " << i;
      }
      ASSERT_EQ(a.m_Entities.size(), b.m_Entities.size()) << "tick " << t;
      for (size_t i = 0; i < a.m_Entities.size(); ++i) {
        ASSERT_EQ(a.m_Entities[i], b.m_Entities[i]) << "tick " << t << " entity " << a.m_Entities[i].m_Id;
      }
    }
  }

  CLogCapture m_Log;
};

TEST_F(BroadPhase, CrowdsCollideExactlyAsTheFullWalk) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const auto [reference, grid] = RunBothWays(seed, EXTRA_NONE, 80);
    // The scene did what it is for: many contacts, creations in handlers, wall hits.
    size_t contacts = 0, walls = 0;
    for (const stTick& t : reference.m_Ticks) {
      for (const stReaction& r : t.m_Reactions) {
        contacts += r.m_Kind == 1 ? 1 : 0;
        walls += r.m_Kind == 2 ? 1 : 0;
      }
    }
    EXPECT_GT(contacts, 5000u);
    EXPECT_GT(walls, 200u);
    EXPECT_GT(reference.m_Spawned, 100);
    // And the grid tested a small part of what the full walk tests.
    EXPECT_LT(grid.m_Counts.m_PairTests * 4, reference.m_Counts.m_PairTests);
    EXPECT_LT(grid.m_Counts.m_WallTests * 4, reference.m_Counts.m_WallTests);
  }
}

// Small fast entities step apart and off walls by more than a cell within the pass: the grid
// must follow every such move for the entities after them.
TEST_F(BroadPhase, FastSwarmsCollideExactlyAsTheFullWalk) {
  for (uint32_t seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    const auto [reference, grid] = RunBothWays(seed, EXTRA_SWARM, 80);
    EXPECT_LT(grid.m_Counts.m_PairTests * 10, reference.m_Counts.m_PairTests);
  }
}

TEST_F(BroadPhase, ValuesThatAreNotNumbersOrHugeCollideAsTheFullWalk) {
  for (uint32_t seed : {5u, 6u}) {
    SCOPED_TRACE(seed);
    RunBothWays(seed, EXTRA_HOSTILE, 40);
  }
}

// The grid's bounds at the edge of the contact tests themselves: for circles that just touch
// or just miss (a few units in the last place either way), at any size and position, every
// pair the test accepts is among the candidates.
TEST_F(BroadPhase, EveryTouchingPairIsACandidate) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  auto* a = new CTestEntity(&world);
  auto* b = new CTestEntity(&world);
  PlaceAt(a, 100.0f, 100.0f);
  PlaceAt(b, 100.0f, 100.0f);
  CMapSector* sector = a->GetSector();
  ASSERT_EQ(sector, b->GetSector());
  CSectorGrid grid;
  grid.Bind(sector);
  const size_t slotB = grid.SlotOf(*b);
  ASSERT_LT(slotB, grid.GetCapacity());

  CSceneRandom r(99);
  const float radii[] = {0.0f, 1e-3f, 4.0f, 16.0f, 32.0f, 80.0f, 1000.0f, 1e6f, -20.0f};
  const float places[] = {-1e9f, -5000.0f, -64.0f, -0.5f, 0.0f, 63.99f, 64.0f, 1600.0f, 3199.9f, 3264.0f, 5e4f, 1e12f};
  std::vector<uint32_t> out;
  int touching = 0;
  for (int i = 0; i < 100000; ++i) {
    a->m_Radius = r.Pick(radii);
    b->m_Radius = r.Pick(radii);
    a->m_Position = {r.Pick(places) + r.Between(-100.0f, 100.0f), r.Pick(places) + r.Between(-100.0f, 100.0f)};
    // B on the circle of the sum of the radii around A, then nudged by a few ulps; half the
    // time straight along an axis onto a cell boundary, where a bound a little short loses it.
    const float reach = std::fabs(a->m_Radius + b->m_Radius);
    float bx, by;
    if (r.Chance(50)) {
      const float angle = r.Between(0.0f, 6.2832f);
      bx = a->m_Position.x + reach * std::cos(angle);
      by = a->m_Position.y + reach * std::sin(angle);
    } else {
      const float boundary = static_cast<float>(CGridCells::ORIGIN + CGridCells::CELL_SIZE * (1 + r.Next() % 51));
      const float side = r.Chance(50) ? 1.0f : -1.0f;
      bx = boundary;
      by = a->m_Position.y;
      a->m_Position.x = boundary - side * reach;
      if (r.Chance(50)) {
        std::swap(bx, by);
        std::swap(a->m_Position.x, a->m_Position.y);
      }
    }
    for (unsigned k = r.Next() % 4; k > 0; --k) {
      bx = std::nextafter(bx, r.Chance(50) ? kInf : -kInf);
      by = std::nextafter(by, r.Chance(50) ? kInf : -kInf);
    }
    b->m_Position = {bx, by};
    grid.Bind(sector);  // the reach of this pair's radii alone
    if (!a->Touches(*b)) continue;
    ++touching;
    out.clear();
    ASSERT_TRUE(grid.Gather(a->m_Position, a->m_Radius, 0, out));
    ASSERT_NE(std::find(out.begin(), out.end(), slotB), out.end())
        << "A (" << a->m_Position.x << ", " << a->m_Position.y << ") r " << a->m_Radius << ", B (" << bx << ", " << by
        << ") r " << b->m_Radius;
  }
  EXPECT_GT(touching, 25000);
}

TEST_F(BroadPhase, EveryTouchedWallIsACandidate) {
  CSceneRandom r(7);
  CGameMap map;
  // Tile-grid walls as map files give them (up to 16-bit tile coordinates), and any floats.
  for (int i = 0; i < 300; ++i) {
    if (r.Chance(60)) {
      const float scale = r.Chance(80) ? 100.0f : 65535.0f;
      auto tile = [&] { return 32.0f * std::floor(r.Between(0.0f, scale)); };
      map.AddWall({tile(), tile(), tile(), tile()});
    } else {
      map.AddWall({r.Between(-500.0f, 3700.0f), r.Between(-500.0f, 3700.0f), r.Between(-500.0f, 3700.0f),
                   r.Between(-500.0f, 3700.0f)});
    }
  }
  CWallGrid grid;
  grid.Build(map);
  ASSERT_TRUE(grid.Matches(map));
  const float radii[] = {0.0f, 4.0f, 16.0f, 32.0f, 80.0f, 5000.0f, -16.0f};
  std::vector<uint32_t> out;
  int touching = 0;
  for (int i = 0; i < 300000; ++i) {
    const size_t index = r.Next() % map.GetWallCount();
    const stWallSegment w = map.GetWall(index);
    const float radius = r.Pick(radii);
    // A point at the radius from a point of the wall (its ends included), nudged by a few ulps.
    const float t = r.Chance(20) ? r.Pick({0.0f, 1.0f}) : r.Between(0.0f, 1.0f);
    const float angle = r.Between(0.0f, 6.2832f);
    float x = w.x1 + t * (w.x2 - w.x1) + std::fabs(radius) * std::cos(angle);
    float y = w.y1 + t * (w.y2 - w.y1) + std::fabs(radius) * std::sin(angle);
    for (unsigned k = r.Next() % 8; k > 0; --k) {
      x = std::nextafter(x, r.Chance(50) ? kInf : -kInf);
      y = std::nextafter(y, r.Chance(50) ? kInf : -kInf);
    }
    const stPosition at{x, y};
    if (!CCollisionNormal::TouchesWall(w, at, radius)) continue;
    ++touching;
    out.clear();
    ASSERT_TRUE(grid.Gather(at, radius, 0, out));
    ASSERT_NE(std::find(out.begin(), out.end(), index), out.end())
        << "wall (" << w.x1 << ", " << w.y1 << ")-(" << w.x2 << ", " << w.y2 << ") at (" << x << ", " << y << ") r "
        << radius;
  }
  EXPECT_GT(touching, 50000);
  // A wall that is not a number touches everything: it is named wherever the entity is.
  map.AddWall({kNaN, 0.0f, 100.0f, 100.0f});
  EXPECT_FALSE(grid.Matches(map));
  grid.Build(map);
  out.clear();
  ASSERT_TRUE(grid.Gather({1600.0f, 1600.0f}, 8.0f, 0, out));
  EXPECT_EQ(out.back(), map.GetWallCount() - 1);
  EXPECT_TRUE(CCollisionNormal::TouchesWall(map.GetWall(map.GetWallCount() - 1), {1600.0f, 1600.0f}, 8.0f));
  // A centre or radius that is not finite cannot be bounded.
  EXPECT_FALSE(grid.Gather({kNaN, 0.0f}, 8.0f, 0, out));
  EXPECT_FALSE(grid.Gather({0.0f, 0.0f}, kInf, 0, out));
}

// Candidates come ascending and each once, from the given index on, however the cells name
// them.
TEST_F(BroadPhase, CandidatesComeInListOrderFromTheCursorOn) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  std::vector<CTestEntity*> crowd;
  for (int i = 0; i < 120; ++i) {
    auto* e = new CTestEntity(&world, 32);
    PlaceAt(e, 1000.0f + static_cast<float>(i % 11) * 9.0f, 1000.0f + static_cast<float>(i / 11) * 9.0f);
    crowd.push_back(e);
  }
  CSectorGrid grid;
  grid.Bind(crowd[0]->GetSector());
  for (size_t from : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{119}, size_t{120}}) {
    std::vector<uint32_t> out;
    ASSERT_TRUE(grid.Gather({1050.0f, 1050.0f}, 200.0f, from, out));
    std::vector<uint32_t> expected;
    for (size_t slot = from; slot < grid.GetCapacity(); ++slot) {
      if (grid.EntityAt(slot) != nullptr) expected.push_back(static_cast<uint32_t>(slot));
    }
    EXPECT_EQ(out, expected) << from;  // all lie within the reach
  }
}

// An entity created in a handler is met by the same walk when its slot comes later, and the
// grid learns of it (the sector's membership changed).
TEST_F(BroadPhase, TheGridRereadsTheSectorWhenItsMembershipChanges) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  auto* a = new CTestEntity(&world, 32);
  PlaceAt(a, 500.0f, 500.0f);
  CMapSector* sector = a->GetSector();
  CSectorGrid grid;
  grid.Bind(sector);
  const uint32_t before = sector->GetMembershipChanges();
  EXPECT_FALSE(grid.Refresh());
  auto* b = new CTestEntity(&world, 32);
  PlaceAt(b, 510.0f, 500.0f);
  EXPECT_NE(sector->GetMembershipChanges(), before);
  EXPECT_TRUE(grid.Refresh());
  EXPECT_LT(grid.SlotOf(*b), grid.GetCapacity());
  std::vector<uint32_t> out;
  ASSERT_TRUE(grid.Gather(a->m_Position, a->m_Radius, 0, out));
  EXPECT_EQ(out.size(), 2u);
  delete static_cast<CGameEntity*>(b);
  EXPECT_TRUE(grid.Refresh());
  EXPECT_EQ(grid.SlotOf(*a), 0u);
}

// Outside the world's update a collision step walks everything: nothing there keeps a grid in
// step with the entities.
TEST_F(BroadPhase, OnlyTheWorldsCollisionPassUsesTheGrids) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  auto* a = new CTestEntity(&world, 32);
  PlaceAt(a, 500.0f, 500.0f);
  CCollisionBroadPhase& broad = world.GetBroadPhase();
  EXPECT_EQ(broad.GridOf(a->GetSector()), nullptr);
  EXPECT_EQ(broad.WallsOf(world.GetMap()), nullptr);
  broad.BeginPass();
  EXPECT_NE(broad.GridOf(a->GetSector()), nullptr);
  EXPECT_EQ(broad.GridOf(a->GetSector()), broad.GridOf(a->GetSector()));
  EXPECT_NE(broad.WallsOf(world.GetMap()), nullptr);
  CollisionUseReferenceWalk(true);
  EXPECT_EQ(broad.GridOf(a->GetSector()), nullptr);
  EXPECT_EQ(broad.WallsOf(world.GetMap()), nullptr);
  CollisionUseReferenceWalk(false);
  broad.EndPass();
  EXPECT_EQ(broad.GridOf(a->GetSector()), nullptr);
}

// Beyond a few contacts the lookup goes through the index; it answers as the search would,
// also for lists changed around it and for id 0.
TEST_F(BroadPhase, ContactLookupAnswersAsTheSearch) {
  CGameWorld world;
  CTestEntity e(&world);
  CSceneRandom r(3);
  std::vector<uint32_t> reference;
  auto check = [&] {
    for (int probe = 0; probe < 400; ++probe) {
      const uint32_t id = r.Chance(50) && !reference.empty() ? reference[r.Next() % reference.size()] : r.Next() % 300;
      const bool expected = std::find(reference.begin(), reference.end(), id) != reference.end();
      ASSERT_EQ(e.HasContact(id), expected) << id << " among " << reference.size();
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 700; ++i) {
      const uint32_t id = r.Chance(5) ? 0u : r.Next() % 300;  // duplicates too, as a dead ship's list has
      e.AddContact(id);
      reference.push_back(id);
      if (i % 37 == 0) check();
    }
    check();
    e.ClearContacts();
    reference.clear();
    check();
  }
  // Entries pushed past AddContact are still found.
  for (uint32_t id = 1; id <= 40; ++id) e.AddContact(id);
  e.m_Contacts.push_back(5000);
  EXPECT_TRUE(e.HasContact(5000));
  e.m_Contacts.clear();
  EXPECT_FALSE(e.HasContact(7));
}

}  // namespace
