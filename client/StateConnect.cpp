/*
 * Opens a connection without blocking and then, pass by pass, waits until the login can go out.
 * Enter starts the connect; Update checks the timeout, then a connect still under way, then a
 * missing peer, and only past these does it send the login and repeat the port acknowledgement.
 * The login flag and resend timer are shared by all instances, so a new connection must clear
 * them, which Enter does through ResetSessionValues.
 */
#include "client/StateConnect.h"

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/DxInput.h"
#include "client/KeyBindings.h"
#include "net/NetLibClient.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

namespace {
constexpr const char* CONNECT_FAILED = "Unable to connect to host!";

// Values of the connection, not of one state.
bool g_LoginSent = false;
bool g_PortAckTimerSet = false;
uint32_t g_PortAckTimer = 0;
}  // namespace

CStateConnect::CStateConnect(const char* name, const char* password, const char* host, uint16_t port, uint16_t ship)
    : IAppState(TYPE_CONNECT),
      m_Name(name != nullptr ? name : ""),
      m_Password(password != nullptr ? password : ""),
      m_Host(host != nullptr ? host : ""),
      m_Port(port),
      m_Ship(ship) {}

void CStateConnect::Enter() {
  m_EnterTick = GetTickCount();
  // A connection that exists already is carried on with.
  if (g_pNetLib->Connect(m_Host.c_str(), m_Port))
    ResetSessionValues();
  else if (g_pNetLib->GetPeer() == nullptr && !g_pNetLib->IsConnecting())
    g_pClientApp->ReturnToMenu(CONNECT_FAILED);
}

void CStateConnect::Update() {
  g_pInput->Update();
  if (g_pInput->GetKeyState()[KEY_ESCAPE] & KEY_DOWN) GetDisplay().PostQuit(0);
  const uint32_t now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: entered at 0xFFFFFF00 and read
  // at 0x100, it is 512 ms.
  if (now - m_EnterTick > CONNECT_TIMEOUT_MS) {
    g_pNetLib->CancelConnect();
    g_pClientApp->ReturnToMenu(CONNECT_FAILED);
    return;
  }
  // The network step finishes the connection (or fails it) while the passes go on.
  if (g_pNetLib->IsConnecting()) return;
  stNetClient* connection = g_pNetLib->GetPeer();
  // A dropped connection has asked for the menu already (its disconnect handler).
  if (connection == nullptr) {
    g_pClientApp->ReturnToMenu(CONNECT_FAILED);
    return;
  }
  if (connection->m_DatagramConfirmed) SendLogin();
  // The timer starts on the first pass that has a peer, so the first resend follows over 2000 ms
  // later.
  if (!g_PortAckTimerSet) {
    g_PortAckTimerSet = true;
    g_PortAckTimer = now;
  }
  if (now - g_PortAckTimer > PORT_ACK_RESEND_MS) {
    g_PortAckTimer = now;
    g_pNetLib->ResendPortAck();
  }
}

void CStateConnect::SendLogin() {
  if (g_LoginSent) return;
  // Set before the message is built, so a login that is too long is logged once and not tried
  // again on every pass.
  g_LoginSent = true;
  TNetLogin<CNetMsgNone> login;
  if (!login.Set(m_Name.c_str(), m_Password.c_str(), m_Ship)) {
    LogPrint("Login too long to send!\n");
    return;
  }
  g_pNetLib->Send(&login);
}

bool CStateConnect::WasLoginSent() { return g_LoginSent; }

void CStateConnect::ResetRunState() {
  g_LoginSent = false;
  g_PortAckTimerSet = false;
  g_PortAckTimer = 0;
}
