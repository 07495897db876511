// Hostile load, in real time: 16 well-behaved bots play on a server while 4 clients flood it
// with one cheap kind of message (each kind in its own run) and 64 connections from one
// address never say anything; the run without attackers is the baseline. The server runs in a
// child process as a host runs it (33 ms ticks, its log to a file), the attackers in another,
// the bots here; a 17th player joins two seconds into the attack. The bots read every pass of
// this loop (about every millisecond) and send an input each time.
//
// Reported: the bots' frame interval (time between frames as they arrive, pooled over all
// bots; frame_p50_ms, frame_p99_ms, frame_max_ms), the server's tick (MainLoop) time
// (tick_p50_us, tick_p99_us), players_in (of 17, logged in and still connected at the end),
// the server's log size (log_kb), attacker connections the server closed (attacker_drops).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameTimer.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Signals.h"
#include "platform/net/Socket.h"
#include "server/ServerApp.h"
#include "tests/server/support/HostileLoad.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/bot/BotClient.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

constexpr int BOTS = 16;
constexpr int FLOODERS = 4;
constexpr int IDLE = 64;
constexpr int MEASURE_MS = 10000;
constexpr int LATE_JOIN_MS = 2000;

std::atomic<int> g_StopAttack{0};

void OnStop(int) {
  if (CServerApp* server = g_pServerApp) server->Quit();
  g_StopAttack.store(1);
}

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

struct stTickStats {
  double m_P50 = 0, m_P99 = 0;
};

// The server: writes its port, runs until SIGTERM, writes its tick statistics.
[[noreturn]] void RunServer(const CServerTestDir& dir, int resultFd) {
  const int log = open(dir.DataFile("server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(log, STDOUT_FILENO);
  // The real output, as a host has it (the benchmark itself silences its own lines).
  SetLogSink(nullptr);
  SetLogOutput(-1);
  InstallSignalHandler(SIGTERM, OnStop);
  auto* server = new CServerApp();
  g_pServerApp = server;
  // The bots all connect from 127.0.0.1; every attacker has an address of its own.
  server->m_Limits.m_ConnectionsPerAddress = BOTS + 4;
  CServerApp::stParams params;
  std::memset(&params, 0, sizeof(params));
  params.area_test = 1;
  std::strcpy(params.map, "arena.fzm");
  if (!server->Load(&params)) _exit(1);
  const uint16_t port = server->GetPort();
  if (write(resultFd, &port, sizeof(port)) != sizeof(port)) _exit(1);
  std::vector<double> ticks;
  while (server->m_Running.load() != 0) {
    const auto start = std::chrono::steady_clock::now();
    server->MainLoop();
    ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    server->m_pFrameTimer->WaitNextTick();
  }
  stTickStats stats;
  stats.m_P50 = Percentile(ticks, 0.50);
  stats.m_P99 = Percentile(ticks, 0.99);
  if (write(resultFd, &stats, sizeof(stats)) != sizeof(stats)) _exit(1);
  LogFlush();
  _exit(0);
}

// The attackers: run until SIGTERM, then write how often the server closed them.
[[noreturn]] void RunAttackers(uint16_t port, eAttack attack, int resultFd) {
  InstallSignalHandler(SIGTERM, OnStop);
  std::vector<std::unique_ptr<CFlooder>> flooders;
  for (int i = 0; i < FLOODERS; ++i) flooders.push_back(std::make_unique<CFlooder>(port, 3 + i, attack));
  CIdleConnections idle(port, 2, IDLE);
  while (g_StopAttack.load() == 0) {
    const uint32_t now = GetTickCount();
    for (auto& flooder : flooders) flooder->Step(now);
    idle.Step(now);
    Sleep(1);
  }
  uint32_t drops = 0;
  for (auto& flooder : flooders) drops += flooder->GetDrops();
  if (write(resultFd, &drops, sizeof(drops)) != sizeof(drops)) _exit(1);
  _exit(0);
}

template <class T>
bool ReadFull(int fd, T* value) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<uint8_t*>(value);
  while (got < sizeof(T)) {
    const ssize_t n = read(fd, bytes + got, sizeof(T) - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

struct stBot {
  std::unique_ptr<CBotClient> m_Client;
  uint64_t m_Frames = 0;
  std::chrono::steady_clock::time_point m_LastFrame;
};

void HostileLoad(benchmark::State& state) {
  const bool attacked = state.range(0) > 0;
  const eAttack attack = static_cast<eAttack>(attacked ? state.range(0) - 1 : 0);
  state.SetLabel(attacked ? AttackName(attack) : "no attackers");
  SetLogSink([](const std::string&) {});
  NetStartup();
  for (auto _ : state) {
    CServerTestDir dir;
    dir.WriteDefaultConfig();
    dir.WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}, {10, 90}, {90, 90}, {30, 70}, {70, 30}});
    int serverPipe[2];
    int attackPipe[2];
    if (pipe(serverPipe) != 0 || pipe(attackPipe) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t server = fork();
    if (server == 0) RunServer(dir, serverPipe[1]);
    uint16_t port = 0;
    if (!ReadFull(serverPipe[0], &port)) {
      state.SkipWithError("server did not start");
      return;
    }

    CBotClient::stScript script;
    script.m_Move = true;
    std::vector<stBot> bots(BOTS + 1);
    for (int i = 0; i < BOTS; ++i) {
      bots[i].m_Client = std::make_unique<CBotClient>("bot" + std::to_string(i), static_cast<uint16_t>(i % 9), script);
      bots[i].m_Client->Connect("127.0.0.1", port);
    }
    // Every bot reads every pass, so a frame's arrival is seen within a pass (about 1 ms); a
    // bot sends its input on each pass, about 1000 a second, below the 2000 a fast client sends.
    const auto step = [&](bool measure, std::vector<double>* intervals) {
      bool any = false;
      const auto now = std::chrono::steady_clock::now();
      for (stBot& bot : bots) {
        if (!bot.m_Client) continue;
        bot.m_Client->Update(GetTickCount());
        const uint64_t frames = bot.m_Client->GetStats().m_Count[NETMSG_SERVER_FRAME];
        if (frames == bot.m_Frames) continue;
        any = true;
        if (measure && bot.m_Frames > 0) {
          intervals->push_back(std::chrono::duration<double, std::milli>(now - bot.m_LastFrame).count());
          for (uint64_t extra = bot.m_Frames + 1; extra < frames; ++extra) intervals->push_back(0.0);
        }
        bot.m_Frames = frames;
        bot.m_LastFrame = now;
      }
      if (!any) Sleep(1);
    };
    for (int i = 0; i < 5000; ++i) {
      step(false, nullptr);
      if (std::all_of(bots.begin(), bots.begin() + BOTS, [](const stBot& b) { return b.m_Client->IsLoggedIn(); }))
        break;
    }

    pid_t attackers = -1;
    if (attacked) {
      attackers = fork();
      if (attackers == 0) RunAttackers(port, attack, attackPipe[1]);
    }
    std::vector<double> intervals;
    const auto start = std::chrono::steady_clock::now();
    bool lateJoined = false;
    for (;;) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (elapsed > std::chrono::milliseconds(MEASURE_MS)) break;
      if (!lateJoined && elapsed > std::chrono::milliseconds(LATE_JOIN_MS)) {
        bots[BOTS].m_Client = std::make_unique<CBotClient>("late", 0, script);
        bots[BOTS].m_Client->Connect("127.0.0.1", port);
        lateJoined = true;
      }
      step(true, &intervals);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    uint32_t attackerDrops = 0;
    if (attackers > 0) {
      kill(attackers, SIGTERM);
      ReadFull(attackPipe[0], &attackerDrops);
      waitpid(attackers, nullptr, 0);
    }
    kill(server, SIGTERM);
    stTickStats ticks;
    ReadFull(serverPipe[0], &ticks);
    waitpid(server, nullptr, 0);
    for (int fd : {serverPipe[0], serverPipe[1], attackPipe[0], attackPipe[1]}) close(fd);

    size_t playersIn = 0;
    for (const stBot& bot : bots) playersIn += bot.m_Client->IsLoggedIn() && !bot.m_Client->WasDisconnected() ? 1 : 0;
    std::vector<double> sorted = intervals;
    state.counters["frame_p50_ms"] = Percentile(sorted, 0.50);
    state.counters["frame_p99_ms"] = Percentile(sorted, 0.99);
    state.counters["frame_max_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["tick_p50_us"] = ticks.m_P50;
    state.counters["tick_p99_us"] = ticks.m_P99;
    state.counters["players_in"] = static_cast<double>(playersIn);
    state.counters["log_kb"] = static_cast<double>(dir.ReadFile(dir.DataFile("server.log")).size()) / 1024.0;
    state.counters["attacker_drops"] = attackerDrops;
  }
  SetLogSink(nullptr);
}

}  // namespace

BENCHMARK(HostileLoad)
    ->ArgName("attack")
    ->DenseRange(0, static_cast<int>(eAttack::COUNT))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
