/*
 * Runs the client's single connection from the first connect attempt to its release. Connect
 * starts a non-blocking attempt, ContinueConnect turns the finished socket into a peer record, and
 * Poll then flushes and receives on it. Handlers run inside these calls and may drop the
 * connection, so m_Connection is tested again after each step that can run one.
 */
#include "net/NetLibClient.h"

#include "net/NetMessages.h"
#include "platform/Log.h"
#include "platform/net/Resolver.h"
#include "platform/net/Socket.h"

CNetLibClient::~CNetLibClient() {
  CancelConnect();
  if (m_Connection) {
    m_Connection->Close();
    delete m_Connection;
    m_Connection = nullptr;
  }
}

bool CNetLibClient::Connect(const char* host, uint16_t port) {
  Startup();
  if (m_Connection || IsConnecting()) return false;
  stNetAddress address;
  if (!NetResolveIpv4(host, &address)) return false;
  address.m_Port = port;
  const NetSocket stream = NetOpenStream();
  // Never waits for the connection: an address that drops packets would hold the program
  // for the system's whole connect time-out.
  m_Connecting = stream;
  if (stream == NET_NO_SOCKET || !NetConnectNoWait(stream, address)) {
    FailConnect();
    return false;
  }
  m_ConnectingTo = address;
  ContinueConnect();
  return m_Connection != nullptr || IsConnecting();
}

void CNetLibClient::CancelConnect() {
  NetClose(m_Connecting);
  m_Connecting = NET_NO_SOCKET;
}

void CNetLibClient::FailConnect() {
  LogPrint("Unable to connect to host!\n");
  ReportError();
  CancelConnect();
}

void CNetLibClient::ContinueConnect() {
  switch (NetPollConnect(m_Connecting)) {
    case eNetConnect::Pending:
      return;
    case eNetConnect::Failed:
      FailConnect();
      return;
    case eNetConnect::Made:
      break;
  }
  const NetSocket stream = m_Connecting;
  // The record takes over the socket, so it is cleared here first; otherwise CancelConnect could
  // close a stream that is in use.
  m_Connecting = NET_NO_SOCKET;
  stNetClient* connection = new stNetClient;
  bool ok = false;
  connection->Init(0, stream, m_ConnectingTo, ok);
  if (!ok) {
    LogPrint("Unable to create datagram socket!\n");
    connection->Close();
    delete connection;
    return;
  }
  m_Connection = connection;
  RaiseLocal(NETMSG_CONNECT, 0, this);
  // The connect handler may already have dropped the connection.
  if (m_Connection) {
    TNetMsgVersion<CNetMsgNone> version;
    version.m_Version = 1;
    Send(&version);
  }
}

void CNetLibClient::Poll() {
  if (IsConnecting()) ContinueConnect();
  if (m_Connection && FlushPeer(m_Connection)) {
    ReceiveAll(m_Connection, this, true);
    // The stream goes first, so what its messages change is in place before the datagrams are
    // handled.
    if (m_Connection) ReceiveAll(m_Connection, this, false);
  }
  // Freed last, when this poll's dispatch loops no longer hold pointers to a dropped record.
  m_Retired.FreeAll();
}

void CNetLibClient::Send(INetMessage* message) {
  if (!m_Connection) return;
  SendTo(message, m_Connection);
  // The client sends little per pass and its input must not wait for the next one.
  if (m_Connection) FlushPeer(m_Connection);
}

void CNetLibClient::Hold(INetMessage* message) {
  if (m_Connection) SendTo(message, m_Connection);
}

void CNetLibClient::DropPeer(uint32_t) {
  if (!m_Connection) return;
  // Detached first, so the disconnect handler sees no connection and cannot send on it.
  stNetClient* connection = m_Connection;
  m_Connection = nullptr;
  // The record is retired, not deleted, because DropPeer can be called from a handler while Walk
  // is still using it.
  m_Retired.Retire(connection);
  RaiseLocal(NETMSG_DISCONNECT, 0, this);
}

// There is one connection, so the id is ignored; callers compare the pointer to notice that theirs
// is gone or replaced.
stNetClient* CNetLibClient::FindPeer(uint32_t) const { return m_Connection; }

void CNetLibClient::SendPortAck() {
  uint8_t ack[2];
  const TNetMsgPortAck<CNetMsgNone> message;
  const int32_t length = message.Serialize(ack, sizeof(ack));
  // A lost acknowledgement leaves the link unconfirmed; ResendPortAck repeats it.
  if (length > 0) NetSend(m_Connection->m_Datagram, ack, static_cast<size_t>(length));
}

void CNetLibClient::OnPortMessage(uint16_t port) {
  if (!m_Connection) return;
  if (port == 0 || m_Connection->m_DatagramConnected) {
    LogPrint("Ignored port message: %d\n", port);
    return;
  }
  stNetAddress address = m_Connection->m_PeerAddress;
  address.m_Port = port;
  if (!NetConnect(m_Connection->m_Datagram, address)) {
    LogPrint("Error on connect: %d\n", NetLastError());
    return;
  }
  // Set after the connect succeeded, so a failed attempt leaves room for another port message.
  // From here on SendTo accepts datagram messages.
  m_Connection->m_DatagramConnected = 1;
  SendPortAck();
}

void CNetLibClient::ResendPortAck() {
  if (m_Connection && m_Connection->m_DatagramConnected) SendPortAck();
}
