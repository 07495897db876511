// Server load: P bots and A computer pilots in one arena, idle or all moving and firing. Each
// iteration is one server tick (MainLoop), timed alone; the bots run between ticks in the same
// thread and the fake clock advances 33 ms per tick, so game time runs as on a real server
// whatever the machine's speed.
//
// ServerLoad runs the game's own data: the shipped server_config.lua (as built into the data
// folder, with the port made any free one) and a shipped map with walls; firing bots fire
// every weapon of their loadout in turn (gravity bombs, mines and turrets included).
// ServerLoadFixture runs the test configuration on an open arena without walls, firing bots
// holding the primary weapon only.
//
// Reported per configuration: MainLoop median and 99th percentile (p50_us, p99_us), bytes a
// client receives per tick by message kind (b6 entity info, b7 server frames, b13 events,
// b14 deaths, b15 energy, b_all everything), the entities moving per tick (entities, gravity:
// gravity bombs and mines among them), and failures: serialisation (message too large),
// send errors and peers dropped for a full stream queue.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GameWorld.h"
#include "core/Motion.h"
#include "entities/EntityTypes.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/bot/BotClient.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

constexpr uint32_t STEP = 33;
constexpr int WARMUP_TICKS = 60;
constexpr int MEASURED_TICKS = 300;

// The shipped run's arena: walls, 16 spawn points.
constexpr const char* SHIPPED_MAP = "MyMap_0.fzm";

struct stFailures {
  uint64_t m_Serialise = 0;
  uint64_t m_Send = 0;
  uint64_t m_Dropped = 0;
};

// The log as a real host has it (rate-limited, never waited for), into /dev/null: a sink
// would format and search every line inside the timed tick, where a host counts most of them.
class CHostLog {
 public:
  CHostLog() : m_Fd(open("/dev/null", O_WRONLY | O_CLOEXEC)) { SetLogOutput(m_Fd); }
  ~CHostLog() {
    SetLogOutput(-1);
    if (m_Fd >= 0) close(m_Fd);
  }
  CHostLog(const CHostLog&) = delete;
  CHostLog& operator=(const CHostLog&) = delete;

 private:
  int m_Fd;
};

// The failure lines printed so far, held back by the rate limit or not.
stFailures CountFailures() {
  stFailures failures;
  failures.m_Serialise = GetLogLines("Unable to send packet");
  failures.m_Send = GetLogLines("Undefined:") + GetLogLines("Socket error");
  failures.m_Dropped = GetLogLines("does not read its stream");
  return failures;
}

std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(BRAWL_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The game folder of one run; false when the shipped data is missing.
bool PrepareData(const CServerTestDir& dir, bool shipped) {
  if (!shipped) {
    dir.WriteDefaultConfig();
    dir.WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}, {10, 90}, {90, 90}, {30, 70}, {70, 30}, {50, 20}});
    return true;
  }
  const std::string config = ReadDataFile("server_config.lua");
  const std::string map = ReadDataFile(SHIPPED_MAP);
  if (config.empty() || map.empty()) return false;
  // The shipped port is fixed; the last assignment wins, so the tables stay as shipped.
  dir.WriteData("server_config.lua", config + "\nserver_port = 0\n");
  dir.WriteData(SHIPPED_MAP, map);
  return true;
}

void RunServerLoad(benchmark::State& state, bool shipped) {
  const int players = static_cast<int>(state.range(0));
  const int pilots = static_cast<int>(state.range(1));
  const bool firing = state.range(2) != 0;

  CHostLog log;
  stFailures failures;
  SetFakeTickCount(1000000);
  {
    CServerTestDir dir;
    if (!PrepareData(dir, shipped)) {
      state.SkipWithError("shipped data missing: build the data folder first");
      return;
    }
    auto server = std::make_unique<CServerApp>();
    g_pServerApp = server.get();
    CServerApp::stParams params;
    std::memset(&params, 0, sizeof(params));
    params.area_test = 1;
    std::strcpy(params.map, shipped ? SHIPPED_MAP : "arena.fzm");
    if (!server->Load(&params)) {
      state.SkipWithError("server did not load");
      return;
    }
    // One server of the game takes at most this many players (127 bots run).
    server->m_pNetLib->SetMaxClients(CNetLibServer::MAX_CLIENTS_LIMIT);
    // Every bot connects from 127.0.0.1.
    server->m_pNetLib->SetConnectionsPerAddress(0);
    server->SpawnAI(pilots);

    CBotClient::stScript script;
    script.m_Move = firing;
    script.m_Fire = firing && !shipped;
    script.m_FireAll = firing && shipped;
    std::vector<std::unique_ptr<CBotClient>> bots;
    for (int i = 0; i < players; ++i) {
      bots.push_back(std::make_unique<CBotClient>("bot" + std::to_string(i), static_cast<uint16_t>(i % 9), script));
      if (!bots.back()->Connect("127.0.0.1", server->GetPort())) {
        state.SkipWithError("bot did not connect");
        return;
      }
      // Accepted before the next connects: the listening backlog is short.
      server->MainLoop();
    }
    const auto step = [&] {
      for (auto& bot : bots) bot->Update(GetTickCount());
    };
    for (int i = 0; i < 1000; ++i) {
      step();
      server->MainLoop();
      AdvanceFakeTickCount(STEP);
      if (std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->IsLoggedIn(); })) break;
    }
    if (!std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->IsLoggedIn(); })) {
      // Figures for fewer players than asked would mislead.
      state.SkipWithError("not every bot logged in");
      return;
    }
    for (int i = 0; i < WARMUP_TICKS; ++i) {
      step();
      server->MainLoop();
      AdvanceFakeTickCount(STEP);
    }
    for (auto& bot : bots) bot->ResetStats();
    const stFailures before = CountFailures();

    std::vector<double> samples;
    // What the world holds, counted outside the timed tick.
    double entityTicks = 0.0;
    double gravityTicks = 0.0;
    TEntityPool<IMotion>& moving = server->m_pWorld->GetMotionList();
    for (auto _ : state) {
      step();
      const auto start = std::chrono::steady_clock::now();
      server->MainLoop();
      const auto end = std::chrono::steady_clock::now();
      const double seconds = std::chrono::duration<double>(end - start).count();
      state.SetIterationTime(seconds);
      samples.push_back(seconds * 1e6);
      for (size_t i = 0; i < moving.GetCapacity(); ++i) {
        const IMotion* entry = moving.GetAt(i);
        if (entry == nullptr) continue;
        entityTicks += 1.0;
        gravityTicks += entry->GetType() == ET_GRAVITYBOMB || entry->GetType() == ET_GRAVITYMINE ? 1.0 : 0.0;
      }
      AdvanceFakeTickCount(STEP);
    }
    step();

    failures = CountFailures();
    failures.m_Serialise -= before.m_Serialise;
    failures.m_Send -= before.m_Send;
    failures.m_Dropped -= before.m_Dropped;

    std::sort(samples.begin(), samples.end());
    const auto percentile = [&](double p) {
      return samples.empty() ? 0.0 : samples[std::min(samples.size() - 1, static_cast<size_t>(p * samples.size()))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    const double perClientTick = static_cast<double>(players) * static_cast<double>(samples.size());
    uint64_t byKind[CBotClient::KINDS] = {};
    uint64_t total = 0;
    size_t loggedIn = 0;
    for (const auto& bot : bots) {
      loggedIn += bot->IsLoggedIn() && !bot->WasDisconnected() ? 1 : 0;
      for (unsigned k = 0; k < CBotClient::KINDS; ++k) {
        byKind[k] += bot->GetStats().m_Bytes[k];
        total += bot->GetStats().m_Bytes[k];
      }
    }
    for (unsigned k : {6u, 7u, 13u, 14u, 15u}) state.counters["b" + std::to_string(k)] = byKind[k] / perClientTick;
    state.counters["b_all"] = total / perClientTick;
    state.counters["players_in"] = static_cast<double>(loggedIn);
    state.counters["entities"] = samples.empty() ? 0.0 : entityTicks / samples.size();
    state.counters["gravity"] = samples.empty() ? 0.0 : gravityTicks / samples.size();
    state.counters["fail_ser"] = static_cast<double>(failures.m_Serialise);
    state.counters["fail_send"] = static_cast<double>(failures.m_Send);
    state.counters["dropped"] = static_cast<double>(failures.m_Dropped);
    bots.clear();
    server.reset();
    g_pServerApp = nullptr;
  }
  UseRealTickCount();
}

void ServerLoad(benchmark::State& state) { RunServerLoad(state, true); }
void ServerLoadFixture(benchmark::State& state) { RunServerLoad(state, false); }

}  // namespace

BENCHMARK(ServerLoad)
    ->ArgNames({"bots", "ai", "firing"})
    ->ArgsProduct({{8, 32, 64, 127}, {0, 50}, {0, 1}})
    ->Iterations(MEASURED_TICKS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(ServerLoadFixture)
    ->ArgNames({"bots", "ai", "firing"})
    ->ArgsProduct({{8, 32, 64}, {0, 50}, {0, 1}})
    ->Iterations(MEASURED_TICKS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
