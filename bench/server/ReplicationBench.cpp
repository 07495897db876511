// Replication alone: P player ships and E other entities in one sector, every entity moving and
// turning, a few dying and as many appearing each tick; one world update per iteration, with
// nothing else in the world that moves or collides. Messages are serialised into a scratch
// buffer and counted instead of sent, so the figure is what replication and encoding cost.
//
// encoding:0 writes shared bytes once per update and frames straight from the visible lists;
// encoding:1 is the reference: one message object per player through the field codec.
// Reported: p50_us and p99_us of the update, bytes per player per tick (b_player).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/GameWorld.h"
#include "entities/EntityPlayer.h"
#include "entities/EntityTypes.h"
#include "entities/ServerSide.h"
#include "net/NetMessage.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"

namespace {

constexpr uint32_t STEP = 33;
constexpr int WARMUP_TICKS = 30;
constexpr int MEASURED_TICKS = 300;

// Serialises what would be sent, as the real send path does, and keeps only the count.
class CCountingNetLib : public CNetLibServer {
 public:
  void Send(INetMessage* message) override {
    uint8_t bytes[INetMessage::MAX_PACKET_SIZE];
    const int32_t length = message->Serialize(bytes, sizeof(bytes));
    if (length > 0) m_Bytes += static_cast<uint64_t>(length);
  }
  uint64_t m_Bytes = 0;
};

// A networked entity that neither moves nor collides by itself: the bench moves it.
class CDrifter : public CNetServerEntity {
 public:
  CDrifter(CGameWorld* world, const stPosition& at) : CGameEntity(world), CNetServerEntity(world) {
    m_Type = ET_BULLET;
    SetPosition(at);
  }
};

stPosition Spot(uint32_t i) {
  return {200.0f + static_cast<float>((i * 37) % 2800), 200.0f + static_cast<float>((i * 53) % 2800)};
}

void Replication(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const int others = static_cast<int>(state.range(1));
  NetUseReferenceEncoding(state.range(2) != 0);
  const int turnover = std::max(1, others / 40);  // entities that die and appear per tick

  SetLogSink([](const std::string&) {});
  SetFakeTickCount(1000000);
  {
    auto server = std::make_unique<CServerApp>();
    auto* net = new CCountingNetLib();
    delete server->m_pNetLib;
    server->m_pNetLib = net;
    g_pServerApp = server.get();
    CGameWorld& world = *server->m_pWorld;
    world.GetMap().Create(150, 150);
    for (int i = 0; i < players; ++i) {
      auto* ship = new TEntityPlayer<Server>(&world, static_cast<uint32_t>(i + 1));
      ship->SetName(("player" + std::to_string(i)).c_str());
      ship->SetPosition(Spot(static_cast<uint32_t>(i) * 7919u));
    }
    std::vector<CDrifter*> drifters;
    uint32_t made = 0;
    for (; made < static_cast<uint32_t>(others); ++made) drifters.push_back(new CDrifter(&world, Spot(made)));

    const auto tick = [&] {
      for (CDrifter* d : drifters) {
        d->m_Position.x += 1.0f;
        d->m_Angle += 0.01f;
      }
      for (int k = 0; k < turnover; ++k) {
        const size_t victim = (made * 31u) % drifters.size();
        delete drifters[victim];
        drifters[victim] = new CDrifter(&world, Spot(made++));
      }
      world.Update();
      AdvanceFakeTickCount(STEP);
    };
    for (int i = 0; i < WARMUP_TICKS; ++i) tick();
    net->m_Bytes = 0;

    std::vector<double> samples;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      tick();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
      samples.push_back(seconds * 1e6);
    }
    std::sort(samples.begin(), samples.end());
    const auto percentile = [&](double p) {
      return samples.empty() ? 0.0 : samples[std::min(samples.size() - 1, static_cast<size_t>(p * samples.size()))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["b_player"] =
        static_cast<double>(net->m_Bytes) / (static_cast<double>(players) * static_cast<double>(samples.size()));
    server.reset();
    g_pServerApp = nullptr;
  }
  NetUseReferenceEncoding(false);
  UseRealTickCount();
  SetLogSink(nullptr);
}

}  // namespace

BENCHMARK(Replication)
    ->ArgNames({"players", "entities", "encoding"})
    ->ArgsProduct({{8, 64}, {500, 2000}, {0, 1}})
    ->Iterations(MEASURED_TICKS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
