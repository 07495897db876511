// Gravity devices alone: D gravity bombs or gravity mines pulling R resting entities, every
// device in its pull window. Each iteration is one think of every device, as one server tick
// runs them; the resting entities carry a gravity bomb as last attacker, so every pull of a
// bomb also looks its credit up. Each device walks the world's motion list once, so a tick
// should cost D x (R + D) pulls and no more. reference:1 runs the pull's reference walk.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/GameWorld.h"
#include "entities/EntityGravityBomb.h"
#include "entities/EntityGravityMine.h"
#include "entities/EntityMine.h"
#include "entities/ServerSide.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

constexpr int RESTING = 500;
constexpr uint32_t START = 1000000;
// Past the devices' first 1000 ms: bombs and mines both pull.
constexpr uint32_t PULLING = 1100;

float Coordinate() { return 100.0f + static_cast<float>(Rand() % 3000); }

template <class TDevice>
void GravityPull(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  GravityUseReferenceWalk(state.range(1) != 0);
  SetLogSink([](const std::string&) {});  // entity deletion lines
  SetFakeTickCount(START);
  SeedRand(1);
  {
    auto world = std::make_unique<CGameWorld>();
    world->GetMap().Create(150, 150);
    // The devices come later in the motion list than what they pull, as fired ones do.
    std::vector<CGameEntity*> resting;
    for (int i = 0; i < RESTING; ++i) {
      auto* mine = new TEntityMine<Server>(world.get(), nullptr);
      mine->GetNet()->SetPosition(stPosition{Coordinate(), Coordinate()});
      resting.push_back(mine);
    }
    std::vector<CGameEntity*> pulling;
    for (int i = 0; i < devices; ++i) {
      auto* device = new TDevice(world.get(), nullptr);
      device->GetNet()->SetPosition(stPosition{Coordinate(), Coordinate()});
      pulling.push_back(device);
    }
    for (size_t i = 0; i < resting.size(); ++i) resting[i]->SetLastAttacker(pulling[i % pulling.size()]->GetId());
    AdvanceFakeTickCount(PULLING);
    for (auto _ : state) {
      for (CGameEntity* device : pulling) dynamic_cast<IThink*>(device)->Think();
    }
    state.counters["pulls"] = benchmark::Counter(static_cast<double>(devices) * (RESTING + devices),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  }
  GravityUseReferenceWalk(false);
  UseRealTickCount();
  SetLogSink(nullptr);
}

}  // namespace

BENCHMARK_TEMPLATE(GravityPull, TEntityGravityBomb<Server>)
    ->ArgNames({"bombs", "reference"})
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(GravityPull, TEntityGravityMine<Server>)
    ->ArgNames({"mines", "reference"})
    ->ArgsProduct({{10, 50}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
