#include "server/ServerApp.h"

#include <cstdlib>
#include <cstring>

#include "core/FrameTimer.h"
#include "core/GameWorld.h"
#include "core/LuaState.h"
#include "entities/EntityColTest.h"
#include "entities/ServerSide.h"
#include "net/ServerMessages.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "server/net/NetLibServer.h"

CServerApp::CServerApp()
    : m_pNetLib(nullptr),
      m_pLuaState(nullptr),
      m_pWorld(nullptr),
      m_pFrameTimer(nullptr),
      m_RoundTimer(),
      m_Running(1),
      m_Params(),
      m_Limits{DEFAULT_LOGIN_DEADLINE_MS, DEFAULT_CONNECTIONS_PER_ADDRESS},
      m_Loaded(0) {
  // The client has already changed to its data directory; "../data" from there lands in the
  // same place because that directory is itself named data.
  ChangeDirectory("../data");
  m_pLuaState = new CLuaState();
  m_pNetLib = new CNetLibServer();
  m_pFrameTimer = new CFrameTimer();
  m_pWorld = new CGameWorld();
}

CServerApp::~CServerApp() {
  delete m_pLuaState;
  m_pLuaState = nullptr;
  // The world goes while the connection library still exists: dying entities tell the
  // players of their sector. Handlers run by a send failing meanwhile find no world.
  CGameWorld* world = m_pWorld;
  m_pWorld = nullptr;
  delete world;
  delete m_pNetLib;
  m_pNetLib = nullptr;
  delete m_pFrameTimer;
  m_pFrameTimer = nullptr;
}

void CServerApp::MainLoop() {
  m_pFrameTimer->Update();
  m_pNetLib->Poll();
  m_pWorld->Update();
  m_RoundTimer.Update();
  m_pNetLib->Flush();
  LogFlush();
}

void CServerApp::Do() {
  while (m_Running.load() != 0) {
    MainLoop();
    if (m_Running.load() == 0) break;
    m_pFrameTimer->WaitNextTick();
  }
}

void CServerApp::Quit() { m_Running.store(0); }

void CServerApp::SetStdOut() {}

namespace {

// The leading decimal number of text (0 when there is none), as the port field keeps it: the
// low 16 bits. Values beyond the range of a long clamp instead of overflowing.
uint16_t PortFromText(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
}

}  // namespace

void CServerApp::ParseCmdLine(char** argv, int argc, stParams* params) {
  stParams* target = params != nullptr ? params : &m_Params;
  if (argv == nullptr) return;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    if (std::strcmp(arg, "-port") == 0) {
      if (i + 1 < argc && argv[i + 1] != nullptr) {
        target->port = PortFromText(argv[i + 1]);
        ++i;
      } else {
        LogPrint("-port missing port parameter: -port <port #>!\n");
      }
    } else if (std::strcmp(arg, "-area_test") == 0) {
      target->area_test = 1;
    }
  }
}

void CServerApp::RegisterNetMessages() {
  const ServerNet::CNetConnect connect;
  const ServerNet::CNetDisconnect disconnect;
  const ServerNet::CNetVersion version;
  const ServerNet::CNetLogin login;
  const ServerNet::CNetReqEntity request;
  const ServerNet::CNetClientInput input;
  const ServerNet::CNetMsgPortAckServer portAck;
  const ServerNet::CNetScoreInfo scores;
  m_pNetLib->RegisterMessage(&connect);
  m_pNetLib->RegisterMessage(&disconnect);
  m_pNetLib->RegisterMessage(&version);
  m_pNetLib->RegisterMessage(&login);
  m_pNetLib->RegisterMessage(&request);
  m_pNetLib->RegisterMessage(&input);
  m_pNetLib->RegisterMessage(&portAck);
  m_pNetLib->RegisterMessage(&scores);
}

void CServerApp::SpawnAI(int count) {
  for (int i = 1; i <= count; ++i) {
    auto* ship = new TEntityColTest<Server>(m_pWorld, 0);
    if (ship->GetId() == 0) {
      LogPrint("No room for computer pilot %d!\n", i);
      delete ship;
      return;
    }
    ship->PlaceAtSpawnPoint(static_cast<uint32_t>(i));
  }
}
