#include "net/ClientMessages.h"
#include "net/NetLibClient.h"

namespace ClientNet {

void CNetMsgPort::Process() {
  // Only the client's own NetLib dispatches this kind; its peer is the connection.
  if (auto* client = dynamic_cast<CNetLibClient*>(GetOwner()); client && GetPeer() == client->GetPeer())
    client->OnPortMessage(m_Port);
}

void CNetMsgPortAckClient::Process() {
  if (stNetClient* peer = GetPeer()) peer->m_DatagramConfirmed = 1;
}

}  // namespace ClientNet
