#include "net/ServerMessages.h"
#include "platform/Log.h"
#include "server/net/NetLibServer.h"

uint16_t stNetClient::BindDatagram() {
  // The address this machine was reached on, with port 0: the system picks a free port there.
  stNetAddress local;
  bool bound = NetGetLocalAddress(m_Stream, &local);
  if (bound) {
    local.m_Port = 0;
    bound = NetBind(m_Datagram, local);
  }
  if (!bound) {
    LogPrint("Unable to bind datagram socket on client %d to local port: %d, error: %d!\n", static_cast<int>(m_Id), 0,
             NetLastError());
    return 0;
  }
  if (!NetGetLocalAddress(m_Datagram, &local)) return 0;
  return local.m_Port;
}

namespace ServerNet {

void CNetMsgPortAckServer::Process() {
  stNetClient* client = GetPeer();
  CNetLib* owner = GetOwner();
  if (!client || !owner) return;
  if (!CameByDatagram()) {
    if (client->m_Violations.Note(eNetViolation::StreamAck))
      LogPrint("Ignored port acknowledgement of client %u: not a datagram!\n", client->m_Id);
    return;
  }
  // Once connected, the socket hears only the client's own port, and the echo went on the
  // stream, which loses nothing: a repeat needs no answer.
  if (client->m_DatagramConnected) return;
  // Only the client's own machine may complete its handshake.
  if (!GetSender().SameIp(client->m_PeerAddress)) return;
  if (!NetConnect(client->m_Datagram, GetSender())) {
    if (client->m_Violations.Note(eNetViolation::HandshakeConnect)) LogPrint("Socket error: %d\n", NetLastError());
    return;
  }
  client->m_DatagramConnected = 1;
  // This kind is reliable on the server: the echo travels on the stream.
  owner->Send(this);
}

}  // namespace ServerNet
