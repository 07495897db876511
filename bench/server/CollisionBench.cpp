// The collision pass alone: E entities on a shipped arena with walls, crowded around its spawn
// points as a full match crowds them (a quarter ships, half bullets, a quarter mines), moved and
// collided once per iteration as the world's update does. grid:1 finds contacts through the
// broad phase, grid:0 walks every entity of the sector and every wall (the reference).
// Every iteration starts from the same positions and velocities.
//
// Reported: pair_tests and wall_tests per iteration (entities and map walls tested).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CollisionBroadPhase.h"
#include "core/GameWorld.h"
#include "entities/EntityBullet.h"
#include "entities/EntityColTest.h"
#include "entities/EntityMine.h"
#include "entities/ServerSide.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

constexpr const char* MAP = "MyMap_0.fzm";

float Spread(float range) { return (static_cast<float>(Rand() % 2001) / 1000.0f - 1.0f) * range; }

void CollisionPass(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const bool grid = state.range(1) != 0;
  SetLogSink([](const std::string&) {});  // entity deletion lines
  SetFakeTickCount(1000000);
  SeedRand(1);
  CollisionUseReferenceWalk(!grid);
  {
    auto world = std::make_unique<CGameWorld>();
    world->GetMap().Create(150, 150);
    if (!world->GetMap().Load((std::string(BRAWL_DATA_DIR) + "/" + MAP).c_str())) {
      state.SkipWithError("map not found");
      return;
    }
    const std::vector<stPosition> spawns = world->GetMap().GetSpawnPoints();
    std::vector<CGameEntity*> all;
    for (int i = 0; i < entities; ++i) {
      CGameEntity* e = nullptr;
      if (i % 4 == 0) {
        e = new TEntityColTest<Server>(world.get(), 0);
      } else if (i % 4 == 3) {
        e = new TEntityMine<Server>(world.get(), nullptr);
      } else {
        e = new TEntityBullet<Server>(world.get(), nullptr);
      }
      const stPosition& at = spawns[static_cast<size_t>(i) % spawns.size()];
      e->GetNet()->SetPosition({at.x + Spread(450.0f), at.y + Spread(450.0f)});
      if (i % 4 != 3) e->m_Velocity = CVector(Spread(i % 4 == 0 ? 10.0f : 30.0f), Spread(i % 4 == 0 ? 10.0f : 30.0f));
      all.push_back(e);
    }
    std::vector<stPosition> positions;
    std::vector<CVector> velocities;
    for (CGameEntity* e : all) {
      positions.push_back(e->m_Position);
      velocities.push_back(e->m_Velocity);
    }

    CCollisionBroadPhase& broad = world->GetBroadPhase();
    broad.ResetCounts();
    for (auto _ : state) {
      for (size_t i = 0; i < all.size(); ++i) {
        all[i]->m_Position = positions[i];
        all[i]->m_Velocity = velocities[i];
      }
      TEntityPool<IMotion>& moving = world->GetMotionList();
      for (size_t i = 0; i < moving.GetCapacity(); ++i) {
        if (IMotion* m = moving.GetAt(i)) m->Move(1.0f);
      }
      // The world's collision pass.
      TEntityPool<ICollision>& colliding = world->GetCollisionList();
      broad.BeginPass();
      for (size_t i = 0; i < colliding.GetCapacity(); ++i) {
        if (ICollision* c = colliding.GetAt(i)) c->Collide(1.0f);
      }
      broad.EndPass();
    }
    state.counters["pair_tests"] =
        benchmark::Counter(static_cast<double>(broad.GetCounts().m_PairTests), benchmark::Counter::kAvgIterations);
    state.counters["wall_tests"] =
        benchmark::Counter(static_cast<double>(broad.GetCounts().m_WallTests), benchmark::Counter::kAvgIterations);
  }
  CollisionUseReferenceWalk(false);
  UseRealTickCount();
  SetLogSink(nullptr);
}

}  // namespace

BENCHMARK(CollisionPass)
    ->ArgNames({"entities", "grid"})
    ->ArgsProduct({{100, 200, 400, 800}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
