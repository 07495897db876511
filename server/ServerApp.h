#pragma once
#include <atomic>
#include <cstdint>

#include "server/RoundTimer.h"
#include "server/ServerExport.h"

class CNetLibServer;
class CLuaState;
class CGameWorld;
class CFrameTimer;

// The whole game server as one object: the exported class of the brawlhost library. This one
// header is shared by the library and every host, so both agree on the layout.
//
// Hosting, in this order:
//   CServerApp* server = new CServerApp;   // changes the working directory to "../data"
//   g_pServerApp = server;                 // the library reaches its server only through it
//   if (!server->Load(&params)) { delete server; g_pServerApp = nullptr; }
//   server->SetStdOut();
//   server->SpawnAI(count);                // optional
//   then server->MainLoop() once per step from the host's own loop, or server->Do() once;
//   finally delete server and clear g_pServerApp.
// Quit may be called from a signal handler: Do ends after the tick in progress.
class CServerApp {
 public:
  // The start parameters, filled by the host or by ParseCmdLine and copied whole by Load.
  struct stParams {
    uint16_t port;       // 0: take server_port from server_config.lua (0 there: any free port)
    uint8_t area_test;   // not 0: build the 150 x 150-tile sector grid before the map loads
    char map[121];       // arena map file name relative to the data directory, NUL-terminated
  };

  // What strangers may hold of a public server. The constructor sets the defaults; the host
  // may change them before Load, and server_config.lua may set them (server_login_deadline in
  // seconds, server_connections_per_address). Logged-in players are never dropped by them.
  struct stLimits {
    uint32_t m_LoginDeadlineMs;        // a connection not logged in by then is dropped; 0: never
    uint32_t m_ConnectionsPerAddress;  // connections one IP address may hold at once; 0: any number
  };
  static constexpr uint32_t DEFAULT_LOGIN_DEADLINE_MS = 10000;
  static constexpr uint32_t DEFAULT_CONNECTIONS_PER_ADDRESS = 8;

  BRAWLHOST_API CServerApp();
  BRAWLHOST_API ~CServerApp();
  CServerApp(const CServerApp&) = delete;

  // Configuration, map, message registration, listening socket, first round; false on
  // failure (the host then deletes the server). Null uses the server's own parameters. Runs
  // once: a second call fails and changes nothing.
  BRAWLHOST_API bool Load(stParams* params);
  // One tick: frame timer, network poll, world update, round timer, then what the tick sent
  // and printed goes out. Never waits.
  BRAWLHOST_API void MainLoop();
  // Ticks every 33 ms until Quit.
  BRAWLHOST_API void Do();
  BRAWLHOST_API void Quit();
  // Reopening the console has no meaning here: standard output stays where it is.
  BRAWLHOST_API void SetStdOut();
  // "-port N" and "-area_test"; a null params fills the server's own.
  BRAWLHOST_API void ParseCmdLine(char** argv, int argc, stParams* params);
  // The eight message kinds the server receives.
  BRAWLHOST_API void RegisterNetMessages();
  // count computer pilots, the k-th at spawn point k modulo the number of points.
  BRAWLHOST_API void SpawnAI(int count);

  // After a successful Load: the port actually listened on.
  uint16_t GetPort() { return m_Params.port; }
  stParams* GetParams() { return &m_Params; }
  // Copies every member, pointers included: both objects then share the same services, so a
  // host never deletes a copy.
  CServerApp& operator=(const CServerApp& other) {
    m_pNetLib = other.m_pNetLib;
    m_pLuaState = other.m_pLuaState;
    m_pWorld = other.m_pWorld;
    m_pFrameTimer = other.m_pFrameTimer;
    m_RoundTimer = other.m_RoundTimer;
    m_Running.store(other.m_Running.load());
    m_Params = other.m_Params;
    m_Limits = other.m_Limits;
    m_Loaded = other.m_Loaded;
    return *this;
  }

  CNetLibServer* m_pNetLib;
  CLuaState* m_pLuaState;
  CGameWorld* m_pWorld;
  CFrameTimer* m_pFrameTimer;
  CRoundTimer m_RoundTimer;
  // 1 from construction; Quit clears it. Lock-free, so a signal handler may clear it.
  std::atomic<uint8_t> m_Running;
  stParams m_Params;
  stLimits m_Limits;
  // Load has run (successfully or not).
  uint8_t m_Loaded;
};

static_assert(sizeof(CServerApp::stParams) == 124, "the start parameters are packed without gaps");
static_assert(std::atomic<uint8_t>::is_always_lock_free, "Quit must be callable from a signal handler");

// The running server, set and cleared by the host; null until then. The library never
// writes it.
extern BRAWLHOST_API CServerApp* g_pServerApp;
