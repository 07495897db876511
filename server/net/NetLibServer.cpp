#include "server/net/NetLibServer.h"

#include <cerrno>

#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"

CNetLibServer::~CNetLibServer() {
  m_SendWorkers.Drain();
  NetClose(m_Listener);
  m_Listener = NET_NO_SOCKET;
  m_Clients.Clear();
}

bool CNetLibServer::Listen(uint16_t port) {
  NetClose(m_Listener);
  m_Listener = NetOpenStream();
  if (m_Listener == NET_NO_SOCKET) return false;
  NetSetReuseAddress(m_Listener);
  stNetAddress any;
  any.m_Port = port;
  if (!NetBind(m_Listener, any)) {
    LogPrint("Unable to bind to host port: %d\n", port);
    ReportError();
    return false;
  }
  if (!NetListen(m_Listener, LISTEN_BACKLOG)) {
    LogPrint("Unable to listen on socket!\n");
    ReportError();
    return false;
  }
  LogPrint("NetLib Server bound on port %d\n", GetPort());
  return true;
}

uint16_t CNetLibServer::GetPort() const {
  stNetAddress local;
  if (m_Listener == NET_NO_SOCKET || !NetGetLocalAddress(m_Listener, &local)) return 0;
  return local.m_Port;
}

void CNetLibServer::SetMaxClients(uint32_t count) {
  m_MaxClients = count < MAX_CLIENTS_LIMIT ? count : MAX_CLIENTS_LIMIT;
}

bool CNetLibServer::Accept() {
  stNetAddress peer;
  const NetSocket stream = NetAccept(m_Listener, &peer);
  if (stream == NET_NO_SOCKET) {
    const int error = NetLastError();
    if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) LogPrint("Unable to accept socket!\n");
    return false;
  }
  if (m_Clients.GetClientCount() >= m_MaxClients) {
    LogPrint("Client limit of %u reached, connection refused!\n", m_MaxClients);
    NetClose(stream);
    return true;
  }
  if (m_ConnectionsPerAddress > 0 && CountConnectionsFrom(peer) >= m_ConnectionsPerAddress) {
    LogPrint("Connection limit of %u per address reached, connection from %s refused!\n", m_ConnectionsPerAddress,
             NetIpText(peer).c_str());
    NetClose(stream);
    return true;
  }
  bool ok = false;
  stNetClient* client = m_Clients.Add(stream, peer, ok);
  const uint16_t port = ok ? client->BindDatagram() : 0;
  if (port == 0) {
    m_Clients.Remove(client);
    return true;
  }
  TNetMsgPort<CNetMsgNone> message(port);
  message.SetPeerId(client->m_Id);
  Send(&message);
  return true;
}

void CNetLibServer::Poll() {
  // Nothing a helper still sends may meet a read, a drop or a close.
  SettleReleased();
  // Accepting ends with the first accept that yields nothing, so a failing accept (out of
  // descriptors, say) costs one call per poll instead of spinning.
  for (int i = 0; i < MAX_ACCEPTS_PER_POLL && m_Listener != NET_NO_SOCKET && NetPollReadable(m_Listener); ++i)
    if (!Accept()) break;
  DropLateClients();
  // One readiness check for every socket; only those with something waiting are read.
  const size_t slots = m_Clients.GetBlockCount() * CNetClientTable::BLOCK_SIZE;
  m_PollSockets.assign(2 * slots, NET_NO_SOCKET);
  m_PollReadable.assign(2 * slots, 0);
  for (size_t i = 0; i < slots; ++i)
    if (const stNetClient* client = m_Clients.GetSlot(i / CNetClientTable::BLOCK_SIZE, i % CNetClientTable::BLOCK_SIZE)) {
      m_PollSockets[2 * i] = client->m_Stream;
      m_PollSockets[2 * i + 1] = client->m_Datagram;
    }
  NetPollReadableSet(m_PollSockets.data(), m_PollSockets.size(), m_PollReadable.data());
  for (size_t i = 0; i < slots; ++i)
    PollClient(i / CNetClientTable::BLOCK_SIZE, i % CNetClientTable::BLOCK_SIZE, m_PollReadable[2 * i] != 0,
               m_PollReadable[2 * i + 1] != 0);
  Flush();
  m_Clients.FreeRetired();
}

namespace {

void SendReleased(void* context, size_t) { static_cast<stNetClient*>(context)->SendHandedOver(); }

}  // namespace

void CNetLibServer::Release(uint32_t id) {
  stNetClient* client = m_Clients.Find(id);
  if (client == nullptr || client->m_Datagram == NET_NO_SOCKET || client->m_DatagramOut.PendingDatagrams() == 0 ||
      client->IsHandedOver())
    return;
  std::swap(client->m_DatagramOut, client->m_DatagramSending);
  client->m_DatagramSendSocket = client->m_Datagram;
  client->m_HandedOver.store(stNetClient::SENDING, std::memory_order_release);
  m_Released.push_back({client, id, {}});
  m_SendWorkers.Post(&SendReleased, client, 0);
}

void CNetLibServer::SettleReleased() {
  if (m_Released.empty()) return;
  m_SendWorkers.Drain();
  // A client dropped meanwhile took its outcome with it.
  for (stFlushing& released : m_Released) {
    if (m_Clients.Find(released.m_Id) != released.m_Client) continue;
    released.m_Outcome.m_DatagramError = released.m_Client->m_DatagramSendError;
    SettleFlush(released.m_Client, released.m_Outcome);
  }
  m_Released.clear();
}

void CNetLibServer::Flush() {
  SettleReleased();
  m_Flushing.clear();
  for (size_t block = 0; block < m_Clients.GetBlockCount(); ++block)
    for (size_t slot = 0; slot < CNetClientTable::BLOCK_SIZE; ++slot)
      if (stNetClient* client = m_Clients.GetSlot(block, slot);
          client && (client->m_DatagramOut.PendingDatagrams() > 0 || client->m_StreamOut.Pending() > 0))
        m_Flushing.push_back({client, client->m_Id, {}});
  // The system calls are most of a flush's time, and each client's touch only its own bytes
  // and sockets: with many clients they run on several threads. Everything else stays here.
  auto send = [this](size_t i) { m_Flushing[i].m_Outcome = SendHeld(m_Flushing[i].m_Client); };
  if (m_Flushing.size() >= PARALLEL_FLUSH_CLIENTS) {
    m_SendWorkers.Run(m_Flushing.size(), send);
  } else {
    for (size_t i = 0; i < m_Flushing.size(); ++i) send(i);
  }
  // In slot order; a drop (a stream error) runs the disconnect handler, which may remove others.
  for (const stFlushing& flushing : m_Flushing)
    if (m_Clients.Find(flushing.m_Id) == flushing.m_Client) SettleFlush(flushing.m_Client, flushing.m_Outcome);
}

void CNetLibServer::PollClient(size_t block, size_t slot, bool streamReadable, bool datagramReadable) {
  stNetClient* client = m_Clients.GetSlot(block, slot);
  if (!client || client->m_Stream == NET_NO_SOCKET) return;
  if (!FlushPeer(client)) return;
  client->m_Budget = m_MessageBudget;
  // Every read may drop the client (a read error, a closed stream, a handler removing it).
  // What the last poll had no budget for goes first.
  if (streamReadable || client->m_StreamInLength > 0) ReceiveAll(client, this, true, streamReadable);
  if (m_Clients.GetSlot(block, slot) == client && (datagramReadable || !client->m_HeldDatagrams.empty()))
    ReceiveAll(client, this, false, datagramReadable);
  if (m_Clients.GetSlot(block, slot) != client) return;
  const bool exhausted = client->m_Budget == 0;
  // The budget bounds what a poll reads; bytes dispatched by hand between polls are not read.
  client->m_Budget = stNetClient::NO_BUDGET;
  if (!exhausted) {
    client->m_ExhaustedPolls = 0;
  } else if (++client->m_ExhaustedPolls > DEFAULT_EXHAUSTED_LIMIT) {
    LogPrint("Client %u sends more than %u messages per tick, dropping it!\n", client->m_Id, m_MessageBudget);
    DropPeer(client->m_Id);
  }
}

void CNetLibServer::DropLateClients() {
  if (m_LoginDeadlineMs == 0) return;
  const uint32_t now = GetTickCount();
  for (size_t block = 0; block < m_Clients.GetBlockCount(); ++block)
    for (size_t slot = 0; slot < CNetClientTable::BLOCK_SIZE; ++slot) {
      stNetClient* client = m_Clients.GetSlot(block, slot);
      if (!client || client->m_LoggedIn || now - client->m_AcceptedAt <= m_LoginDeadlineMs) continue;
      // No ship and no game state to undo: it goes like a version mismatch, without a disconnect.
      LogPrint("Client %u did not log in within %u ms, dropped!\n", client->m_Id, m_LoginDeadlineMs);
      m_Clients.Remove(client);
    }
}

size_t CNetLibServer::CountConnectionsFrom(const stNetAddress& address) const {
  size_t count = 0;
  for (size_t block = 0; block < m_Clients.GetBlockCount(); ++block)
    for (size_t slot = 0; slot < CNetClientTable::BLOCK_SIZE; ++slot)
      if (const stNetClient* client = m_Clients.GetSlot(block, slot); client && client->m_PeerAddress.SameIp(address))
        ++count;
  return count;
}

void CNetLibServer::Send(INetMessage* message) {
  if (!message) return;
  if (stNetClient* client = m_Clients.Find(message->GetPeerId())) SendTo(message, client);
}

void CNetLibServer::DropPeer(uint32_t id) {
  stNetClient* client = m_Clients.Find(id);
  if (!client) return;
  // Removed first, so the disconnect handler cannot reach the client any more.
  m_Clients.Remove(client);
  RaiseLocal(NETMSG_DISCONNECT, id, this);
}

stNetClient* CNetLibServer::FindPeer(uint32_t id) const { return m_Clients.Find(id); }

bool CNetLibServer::AcceptsDatagram(const stNetClient& peer, uint16_t id) const {
  return peer.m_DatagramConnected || id == NETMSG_PORT_ACK;
}
