/*
 * Drives the client from start-up through its changes of state. Init reads the configuration,
 * applies the command line, opens the input, registers the network messages and enters the first
 * state; PumpMessages then advances whichever state is current. SetState is where one state gives
 * way to the next, and the typed getters let other code reach the current state only while it is
 * of the wanted kind. Configuration values come from a Lua script, read so that script errors
 * leave the defaults standing.
 */
#include "client/ClientApp.h"

#include <cmath>

#include <lua.hpp>

#include "client/AppState.h"
#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "client/TestStates.h"
#include "core/LuaState.h"
#include "net/ClientMessages.h"
#include "net/NetLibClient.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"

namespace {

// Plain data only: a Lua error unwinds C frames with longjmp.
struct stResolutionRead {
  int isTable;
  int hasX;
  double x;
  int hasY;
  double y;
};

// Expects the table on top of the stack and leaves it there. After the key is pushed the table
// sits at -2, and the result is popped whether or not it was a number. Lua also accepts a string
// such as "800" as a number.
int ReadField(lua_State* L, const char* name, double* value) {
  lua_pushstring(L, name);
  lua_gettable(L, -2);
  const int ok = lua_isnumber(L, -1) ? 1 : 0;
  if (ok) *value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return ok;
}

// Runs under lua_cpcall, so a metamethod of the script cannot raise into the caller.
int ReadResolutionProtected(lua_State* L) {
  // lua_cpcall passes its pointer as the single argument, a light userdata at index 1; results
  // travel back through it.
  stResolutionRead* read = static_cast<stResolutionRead*>(lua_touserdata(L, 1));
  lua_pushstring(L, "client_resolution");
  lua_gettable(L, LUA_GLOBALSINDEX);
  // Returning early leaves the flags at zero, so the caller keeps its present size.
  if (!lua_istable(L, -1)) return 0;
  read->isTable = 1;
  read->hasX = ReadField(L, "x", &read->x);
  read->hasY = ReadField(L, "y", &read->y);
  return 0;
}

// A field that is not a finite number fitting 32 bits leaves the value as it is.
void StoreDimension(int has, double number, const char* name, int32_t* value) {
  if (!has) return;
  int32_t truncated = 0;
  if (!CLuaState::TruncateToInt32(number, &truncated)) {
    LogPrint("client_resolution.%s is not a usable number!\n", name);
    return;
  }
  *value = truncated;
}

}  // namespace

CClientApp::CClientApp(int argc, const char* const* argv) {
  for (int i = 0; argv != nullptr && i < argc; ++i)
    if (argv[i] != nullptr) m_Arguments.emplace_back(argv[i]);
  // Done in the constructor so that relative names, such as the configuration script in
  // LoadConfig, resolve from the data directory by the time Init runs.
  ChangeDirectory("../data");
}

CClientApp::~CClientApp() {
  // Deletes the state without calling its Exit; a state that needs Exit must be left through
  // SetState(nullptr) first.
  delete m_pState;
  m_pState = nullptr;
}

bool CClientApp::Init() {
  LoadConfig();
  // Runs after LoadConfig so that -debug holds even if the script sets client_debug to false.
  ParseCmdLine();
  if (g_pInput->Init() != 0) {
    LogPrint("Unable to load Direct Input!\n");
    return false;
  }
  RegisterNetMessages();
  IAppState* first = nullptr;
  // With both test arguments given, the render test wins.
  if (m_RenderTest)
    first = new CStateRenderTest();
  else if (m_AudioTest)
    first = new CStateAudioTest();
  else
    first = new CStateMenu();
  SetState(first);
  // Without a window the program could show nothing and read no key.
  if (g_pGameView->GetWindow() == nullptr) {
    LogPrint("Unable to open the window!\n");
    return false;
  }
  return true;
}

bool CClientApp::PumpMessages() {
  if (!GetDisplay().PumpEvents()) return false;
  // A return asked for during a state's Update is finished here on the next pump, when that Update
  // is no longer running and its state can be deleted.
  if (m_MenuReturnPending) FinishMenuReturn();
  if (m_pState != nullptr) m_pState->Update();
  return true;
}

void CClientApp::SetState(IAppState* state) {
  IAppState* old = m_pState;
  if (old != nullptr) {
    // The old state learns the type of its successor, or 0 if there is none, while it is still the
    // current one.
    old->Exit(state != nullptr ? state->GetType() : 0);
    delete old;
  }
  m_pState = state;
  // Enter runs with the new state already current, so the getters find it. Enter may itself call
  // SetState, so nothing may use the state after this call.
  if (m_pState != nullptr) m_pState->Enter();
}

CStateConnect* CClientApp::GetConnectState() const {
  // The type is checked before the cast; the result is null if either disagrees.
  if (m_pState == nullptr || m_pState->GetType() != IAppState::TYPE_CONNECT) return nullptr;
  return dynamic_cast<CStateConnect*>(m_pState);
}

CStateMain* CClientApp::GetMainState() const {
  if (m_pState == nullptr || m_pState->GetType() != IAppState::TYPE_MAIN) return nullptr;
  return dynamic_cast<CStateMain*>(m_pState);
}

CStateMenu* CClientApp::GetMenuState() const {
  if (m_pState == nullptr || m_pState->GetType() != IAppState::TYPE_MENU) return nullptr;
  return dynamic_cast<CStateMenu*>(m_pState);
}

void CClientApp::LoadConfig() {
  if (g_pLuaState == nullptr || !g_pLuaState->DoFile("client_config.lua")) return;
  m_Debug = g_pLuaState->GetBool("client_debug") ? 1 : 0;
  lua_State* L = g_pLuaState->GetState();
  stResolutionRead read{0, 0, 0.0, 0, 0.0};
  // On failure lua_cpcall leaves one error message on the stack, hence the pop. The reset matters
  // because x may have been read before y raised the error, and a half-read size must not be used.
  if (L != nullptr && lua_checkstack(L, 4) && lua_cpcall(L, ReadResolutionProtected, &read) != 0) {
    LogPrint("client_resolution cannot be read!\n");
    lua_pop(L, 1);
    read = stResolutionRead{0, 0, 0.0, 0, 0.0};
  }
  if (read.isTable) {
    StoreDimension(read.hasX, read.x, "x", &m_ConfiguredWidth);
    StoreDimension(read.hasY, read.y, "y", &m_ConfiguredHeight);
  }
  m_ConfiguredWindowed = g_pLuaState->GetBool("client_windowed") ? 1 : 0;
}

void CClientApp::ParseCmdLine() {
  for (const std::string& argument : m_Arguments) {
    // Arguments must match exactly; others, including the program path, are passed over.
    if (argument == "-debug")
      m_Debug = 1;
    else if (argument == "-render_test")
      m_RenderTest = 1;
    else if (argument == "-audio_test")
      m_AudioTest = 1;
    else if (argument == "-menu_test")
      m_MenuTest = 1;
  }
}

void CClientApp::RegisterNetMessages() {
  using namespace ClientNet;
  // Each prototype is a temporary that dies at the end of its statement, so the pointer is valid
  // only during the call.
  auto registerOne = [](const INetMessage& prototype) { g_pNetLib->RegisterMessage(&prototype); };
  registerOne(CNetConnect());
  registerOne(CNetDisconnect());
  registerOne(CNetVersion());
  registerOne(CNetAuth());
  registerOne(CNetServerFrame());
  registerOne(CNetEntityInfo());
  registerOne(CNetScoreInfo());
  registerOne(CNetMsgPort(0));
  registerOne(CNetMsgPortAckClient());
  registerOne(CNetEventInfo());
  registerOne(CNetEntityDeath());
  registerOne(CNetEnergyUpdate());
  registerOne(CNetGameState());
}

void CClientApp::ApplyDisplaySettings() {
  const stDisplaySettings settings = g_pClientApp->GetDisplaySettings();
  // The keyboard is created for the view's window, so it has to wait until the view has
  // initialised.
  if (g_pGameView->Init(settings)) g_pInput->CreateKeyboard(g_pGameView->GetWindow());
}
