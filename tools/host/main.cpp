// server_host: runs a game server without a window, through the server library's API only.
//   server_host [-port N] [-area_test] [-map NAME] [-ai COUNT]
// The sector grid is always built; -area_test is accepted for the same.
// Start it from a folder beside the data folder (build/bin), like the client: the server
// changes to "../data". SIGINT or SIGTERM ends it after the tick in progress.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "server/ServerApp.h"

namespace {

void OnStopSignal(int) {
  if (CServerApp* server = g_pServerApp) server->Quit();
}

void InstallStopHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void Usage() { LogPrint("usage: server_host [-port N] [-area_test] [-map NAME] [-ai COUNT]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* map = "";
  long ai = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-map") == 0 && i + 1 < argc) {
      map = argv[++i];
    } else if (std::strcmp(argv[i], "-ai") == 0 && i + 1 < argc) {
      char* end = nullptr;
      ai = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || ai < 0 || ai > 1000) {
        Usage();
        return 2;
      }
    }
  }
  CServerApp* server = new CServerApp();
  g_pServerApp = server;
  CServerApp::stParams* params = server->GetParams();
  if (std::strlen(map) >= sizeof(params->map)) {
    LogPrint("Map name too long: %s\n", map);
    g_pServerApp = nullptr;
    delete server;
    return 2;
  }
  std::strncpy(params->map, map, sizeof(params->map) - 1);
  server->ParseCmdLine(argv, argc, params);
  // Replication needs the sector grid: without it nobody is sent anything. The hosted server
  // always builds it too; -area_test is still accepted.
  params->area_test = 1;
  InstallStopHandlers();
  if (!server->Load(params)) {
    LogPrint("Unable to load server!\n");
    g_pServerApp = nullptr;
    delete server;
    return 1;
  }
  server->SetStdOut();
  server->SpawnAI(static_cast<int>(ai));
  server->Do();
  LogPrint("Server stopped\n");
  delete server;
  g_pServerApp = nullptr;
  return 0;
}
