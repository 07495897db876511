#include "client/StateConnect.h"

#include "client/ClientGlobals.h"
#include "net/NetLibClient.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace {
// Values of the run, not of one state.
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

void CStateConnect::Enter() { g_pNetLib->Connect(m_Host.c_str(), m_Port); }

void CStateConnect::Update() {
  stNetClient* connection = g_pNetLib->GetPeer();
  if (connection == nullptr) return;
  if (connection->m_DatagramConfirmed) SendLogin();
  const uint32_t now = GetTickCount();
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
