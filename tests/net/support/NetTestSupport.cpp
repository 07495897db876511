/*
 * Gives the network tests raw loopback sockets, bounded waits and a record of dispatched messages.
 * RecordDispatch appends to the single list behind Dispatched, where tests look up what arrived.
 * The waiting helpers try, sleep briefly and try again a fixed number of times, so a peer that
 * stays silent yields false or a short result instead of a hang.
 */
#include "tests/net/support/NetTestSupport.h"

#include <cstdio>

#include "platform/Clock.h"

std::function<void(INetMessage&)> g_OnProcess;

std::vector<stDispatched>& Dispatched() {
  // Shared by the whole process and built on first use; entries pile up across tests until someone
  // clears it.
  static std::vector<stDispatched> list;
  return list;
}

std::vector<uint8_t> SerializeOf(const INetMessage& message) {
  std::vector<uint8_t> bytes(INetMessage::MAX_PACKET_SIZE);
  const int32_t n = message.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Cuts the full-size buffer to the length written; a zero or negative result becomes an empty
  // vector.
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

void RecordDispatch(const INetMessage& message) {
  stDispatched entry;
  entry.m_Id = message.GetId();
  entry.m_PeerId = message.GetPeerId();
  entry.m_Bytes = SerializeOf(message);
  entry.m_Sender = message.GetSender();
  entry.m_ByDatagram = message.CameByDatagram();
  // Only whether there was a peer is kept, not the pointer, because the entry can outlive the
  // peer.
  entry.m_HadPeer = message.GetPeer() != nullptr;
  Dispatched().push_back(entry);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  // Room for two hex digits, a space and the terminator; bytes 12 and 0 come out as "0C 00" once
  // the last space is removed.
  char part[4];
  for (uint8_t b : bytes) {
    std::snprintf(part, sizeof(part), "%02X ", b);
    text += part;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

void RegisterTestReceivers(CNetDispatcher& dispatcher) {
  // These prototypes end with this function, so the dispatcher cannot rely on their addresses
  // afterwards.
  const CTestVersion version;
  const CTestConnect connect;
  const CTestDisconnect disconnect;
  const CTestLogin login;
  const CTestAuth auth;
  const CTestEntityInfo info;
  const CTestServerFrame frame;
  const CTestReqEntity request;
  const CTestClientInput input;
  const CTestScoreInfo score;
  const CTestEventInfo event;
  const CTestEntityDeath death;
  const CTestEnergyUpdate energy;
  const CTestGameState state;
  for (const INetMessage* prototype : std::initializer_list<const INetMessage*>{
           &version, &connect, &disconnect, &login, &auth, &info, &frame, &request, &input, &score, &event, &death,
           &energy, &state})
    dispatcher.RegisterMessage(prototype);
}

CTestLib::CTestLib() : m_Peer(new stNetClient) { m_Peer->m_Id = 7; }

CTestLib::~CTestLib() { delete m_Peer; }

void CTestLib::DropPeer(uint32_t) {
  // Counted before the null check, so repeated drops show in m_Drops although the disconnect is
  // raised once.
  ++m_Drops;
  if (!m_Peer) return;
  m_Retired.Retire(m_Peer);
  // Cleared before the disconnect is raised, so a handler that drops the peer again returns early.
  m_Peer = nullptr;
  RaiseLocal(NETMSG_DISCONNECT, 7, this);
}

void CTestLib::Feed(const std::vector<uint8_t>& bytes, bool stream) {
  stNetAddress sender;
  sender.m_Ip = NetIpv4(127, 0, 0, 1);
  sender.m_Port = 4242;
  DispatchBytes(m_Peer, this, bytes.data(), bytes.size(), stream, sender);
}

stNetAddress Loopback(uint16_t port, uint8_t last) {
  stNetAddress address;
  address.m_Ip = NetIpv4(127, 0, 0, last);
  address.m_Port = port;
  return address;
}

NetSocket RawConnect(uint16_t port) {
  NetStartup();
  const NetSocket s = NetOpenStream();
  if (s == NET_NO_SOCKET) return s;
  if (!NetConnect(s, Loopback(port))) {
    NetClose(s);
    return NET_NO_SOCKET;
  }
  return s;
}

NetSocket RawDatagram(uint8_t last) {
  NetStartup();
  const NetSocket s = NetOpenDatagram();
  // Port 0 lets the system pick a free port, which LocalPort reads back.
  if (s != NET_NO_SOCKET && !NetBind(s, Loopback(0, last))) {
    NetClose(s);
    return NET_NO_SOCKET;
  }
  return s;
}

uint16_t LocalPort(NetSocket socket) {
  stNetAddress local;
  return NetGetLocalAddress(socket, &local) ? local.m_Port : 0;
}

void RawSendAll(NetSocket socket, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  for (int tries = 0; sent < bytes.size() && tries < 5000; ++tries) {
    const int n = NetSend(socket, bytes.data() + sent, bytes.size() - sent);
    // A send may take only part of the bytes, so the next try resumes at the offset reached. A
    // failed socket ends the loop silently, and the caller notices only by what the other end
    // lacks.
    if (n > 0)
      sent += static_cast<size_t>(n);
    else if (n == NET_FAILED)
      return;
    else
      Sleep(1);
  }
}

bool WaitReadable(NetSocket socket) {
  for (int i = 0; i < 3000; ++i) {
    if (NetPollReadable(socket)) return true;
    Sleep(1);
  }
  return false;
}

std::vector<uint8_t> RawRead(NetSocket socket, size_t want) {
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  int quiet = 0;
  for (int i = 0; i < 3000; ++i) {
    // A read takes whatever is waiting, so the result can exceed want: with 10 bytes ready and
    // want 4, all 10 are returned.
    if (want > 0 && bytes.size() >= want) break;
    const int n = NetRecv(socket, buffer, sizeof(buffer));
    if (n > 0) {
      bytes.insert(bytes.end(), buffer, buffer + n);
      quiet = 0;
      continue;
    }
    if (n == 0 || n == NET_FAILED) break;
    // With want 0 the end is a silence: the 51st empty try in a row stops the read, and arriving
    // data restarts the count.
    if (want == 0 && ++quiet > 50) break;
    Sleep(1);
  }
  return bytes;
}

bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  for (int i = 0; i < 3000; ++i) {
    // Runs before the first check, so step is called at least once even if done already holds.
    step();
    if (done()) return true;
    Sleep(1);
  }
  return false;
}
