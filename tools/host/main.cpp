// server_host: runs a game server without a window, through the server library's API only.
//   server_host [-port N] [-area_test] [-map NAME] [-ai COUNT] [-tick-times FILE]
// The sector grid is always built; -area_test is accepted for the same.
// Start it from a folder beside the data folder (build/bin), like the client: the server
// changes to "../data". SIGINT or SIGTERM ends it after the tick in progress.
// -tick-times: the host times every tick itself and, at exit, prints a summary line
// ("Tick times: ...") and writes one line per tick to FILE: milliseconds since the first tick
// began, then the tick's duration in microseconds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/Signals.h"
#include "server/ServerApp.h"
#include "tools/host/TickTimes.h"

namespace {

void OnStopSignal(int) {
  if (CServerApp* server = g_pServerApp) server->Quit();
}

void Usage() { LogPrint("usage: server_host [-port N] [-area_test] [-map NAME] [-ai COUNT] [-tick-times FILE]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* map = "";
  const char* tickTimes = nullptr;
  long ai = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-map") == 0 && i + 1 < argc) {
      map = argv[++i];
    } else if (std::strcmp(argv[i], "-tick-times") == 0 && i + 1 < argc) {
      tickTimes = argv[++i];
    } else if (std::strcmp(argv[i], "-ai") == 0 && i + 1 < argc) {
      char* end = nullptr;
      ai = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || ai < 0 || ai > 1000) {
        Usage();
        return 2;
      }
    }
  }
  // Opened before the server changes to its data folder, so a relative name is the caller's.
  FILE* tickFile = nullptr;
  if (tickTimes != nullptr && (tickFile = std::fopen(tickTimes, "w")) == nullptr) {
    LogPrint("Unable to write tick times to %s\n", tickTimes);
    return 2;
  }
  CServerApp* server = new CServerApp();
  g_pServerApp = server;
  CServerApp::stParams* params = server->GetParams();
  if (std::strlen(map) >= sizeof(params->map)) {
    LogPrint("Map name too long: %s\n", map);
    if (tickFile != nullptr) std::fclose(tickFile);
    g_pServerApp = nullptr;
    delete server;
    return 2;
  }
  std::strncpy(params->map, map, sizeof(params->map) - 1);
  server->ParseCmdLine(argv, argc, params);
  // Replication needs the sector grid: without it nobody is sent anything. The hosted server
  // always builds it too; -area_test is still accepted.
  params->area_test = 1;
  InstallSignalHandler(SIGINT, OnStopSignal);
  InstallSignalHandler(SIGTERM, OnStopSignal);
  if (!server->Load(params)) {
    LogPrint("Unable to load server!\n");
    if (tickFile != nullptr) std::fclose(tickFile);
    g_pServerApp = nullptr;
    delete server;
    return 1;
  }
  server->SetStdOut();
  server->SpawnAI(static_cast<int>(ai));
  if (tickFile == nullptr) {
    server->Do();
  } else {
    CTickTimes times;
    RunTimed(*server, times);
    times.Report(tickFile);
  }
  LogPrint("Server stopped\n");
  delete server;
  g_pServerApp = nullptr;
  return 0;
}
