#include "net/NetDispatcher.h"

#include <cstring>

#include "net/NetMessages.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"

CNetDispatcher::~CNetDispatcher() {
  for (INetMessage* prototype : m_Prototypes) delete prototype;
  for (INetMessage* receiver : m_Receivers) delete receiver;
}

void CNetDispatcher::OnSocketError() { LogPrint("Undefined: %d\n", NetLastError()); }

bool CNetDispatcher::AcceptsDatagram(const stNetClient&, uint16_t) const { return true; }

void CNetDispatcher::RegisterMessage(const INetMessage* prototype) {
  if (!prototype) return;
  INetMessage* clone = prototype->Clone();
  if (!clone) return;
  m_Prototypes.push_back(clone);
  m_Receivers.push_back(nullptr);
}

INetMessage* CNetDispatcher::TakeReceiver(size_t kind) {
  INetMessage* kept = m_Receivers[kind];
  m_Receivers[kind] = nullptr;
  return kept != nullptr ? kept : m_Prototypes[kind]->Clone();
}

void CNetDispatcher::GiveBack(size_t kind, INetMessage* message) {
  if (m_Receivers[kind] == nullptr) {
    m_Receivers[kind] = message;
  } else {
    delete message;
  }
}

size_t CNetDispatcher::FindKind(uint16_t id) const {
  for (size_t kind = 0; kind < m_Prototypes.size(); ++kind)
    if (m_Prototypes[kind]->GetId() == id) return kind;
  return NO_KIND;
}

const INetMessage* CNetDispatcher::FindPrototype(uint16_t id) const {
  const size_t kind = FindKind(id);
  return kind != NO_KIND ? m_Prototypes[kind] : nullptr;
}

INetMessage* CNetDispatcher::CreateMessage(uint16_t id, uint32_t peerId) const {
  const INetMessage* prototype = FindPrototype(id);
  if (!prototype) return nullptr;
  INetMessage* message = prototype->Clone();
  message->SetPeerId(peerId);
  return message;
}

void CNetDispatcher::RaiseLocal(uint16_t id, uint32_t peerId, CNetLib* owner) {
  INetMessage* message = CreateMessage(id, peerId);
  if (!message) return;
  message->SetOrigin(nullptr, owner, stNetAddress{}, false);
  message->Process();
  delete message;
}

bool CNetDispatcher::Receive(stNetClient* peer, CNetLib* owner, bool stream) {
  if (!peer) return false;
  const uint32_t id = peer->m_Id;
  int n = 0;
  stNetAddress sender;
  size_t fullLength = 0;
  if (stream) {
    if (peer->m_Stream == NET_NO_SOCKET) return false;
    if (peer->m_StreamInLength >= stNetClient::STREAM_BUFFER_SIZE) {
      // Unreachable while decoding enforces the limit; a full buffer could never drain.
      LogPrint("Corrupted packet found!\n");
      DropPeer(id);
      return false;
    }
    n = NetRecv(peer->m_Stream, peer->m_StreamIn + peer->m_StreamInLength,
                stNetClient::STREAM_BUFFER_SIZE - peer->m_StreamInLength);
  } else {
    if (peer->m_Datagram == NET_NO_SOCKET) return false;
    n = NetRecvFrom(peer->m_Datagram, m_Packet, sizeof(m_Packet), &sender, &fullLength);
  }
  if (n == NET_WOULD_BLOCK) return false;
  if (n < 0) {
    LogPrint("An error occured on socket: %d\n", static_cast<int>(id));
    OnSocketError();
    DropPeer(id);
    return false;
  }
  if (n == 0) {
    // End of the stream: the peer closed the connection. An empty datagram changes nothing.
    if (stream) DropPeer(id);
    return !stream;
  }
  if (stream) {
    peer->m_StreamInLength += static_cast<size_t>(n);
    return DispatchStream(peer, owner);
  }
  if (fullLength > sizeof(m_Packet)) {
    LogPrint("Oversized datagram of %zu bytes from peer %u discarded!\n", fullLength, id);
    return true;
  }
  DispatchDatagram(peer, owner, m_Packet, static_cast<size_t>(n), sender);
  return true;
}

void CNetDispatcher::ReceiveAll(stNetClient* peer, CNetLib* owner, bool stream) {
  if (!peer) return;
  const uint32_t id = peer->m_Id;
  // No readiness check per read: the sockets are non-blocking, and the read that finds
  // nothing costs what the check would.
  for (int i = 0; i < MAX_READS_PER_POLL && FindPeer(id) == peer; ++i)
    if (!Receive(peer, owner, stream)) return;
}

void CNetDispatcher::DispatchBytes(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                   bool stream, const stNetAddress& sender) {
  if (!peer) return;
  if (!stream) {
    if (length > sizeof(m_Packet)) {
      LogPrint("Oversized datagram of %zu bytes from peer %u discarded!\n", length, peer->m_Id);
      return;
    }
    if (length > 0) std::memcpy(m_Packet, data, length);
    DispatchDatagram(peer, owner, m_Packet, length, sender);
    return;
  }
  // The bytes arrive in reads no larger than the reassembly buffer's free space, as from the socket.
  while (length > 0) {
    const size_t space = stNetClient::STREAM_BUFFER_SIZE - peer->m_StreamInLength;
    const size_t chunk = length < space ? length : space;
    std::memcpy(peer->m_StreamIn + peer->m_StreamInLength, data, chunk);
    peer->m_StreamInLength += chunk;
    data += chunk;
    length -= chunk;
    if (!DispatchStream(peer, owner)) return;
  }
}

bool CNetDispatcher::DispatchStream(stNetClient* peer, CNetLib* owner) {
  const uint32_t id = peer->m_Id;
  size_t consumed = 0;
  const eWalk result = Walk(peer, owner, peer->m_StreamIn, peer->m_StreamInLength, true, stNetAddress{}, &consumed);
  if (result == eWalk::PeerGone) return false;
  if (result == eWalk::Undecodable) {
    DropPeer(id);
    return false;
  }
  const size_t rest = peer->m_StreamInLength - consumed;
  if (consumed > 0 && rest > 0) std::memmove(peer->m_StreamIn, peer->m_StreamIn + consumed, rest);
  peer->m_StreamInLength = rest;
  return true;
}

void CNetDispatcher::DispatchDatagram(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                      const stNetAddress& sender) {
  size_t consumed = 0;
  Walk(peer, owner, data, length, false, sender, &consumed);
}

CNetDispatcher::eWalk CNetDispatcher::Walk(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                           bool stream, const stNetAddress& sender, size_t* consumed) {
  const uint32_t peerId = peer->m_Id;
  size_t at = 0;
  *consumed = 0;
  while (length - at >= 2) {
    const uint16_t id = NetReadU16(data + at);
    if (id == NETMSG_CONNECT || id == NETMSG_DISCONNECT) {
      // Raised locally only; a peer cannot announce connections. They carry no fields.
      LogPrint("Ignored local message id %d from peer %u!\n", id, peerId);
      at += 2;
      *consumed = at;
      continue;
    }
    if (!stream && !AcceptsDatagram(*peer, id)) {
      LogPrint("Ignored datagram message id %d from peer %u before its handshake!\n", id, peerId);
      return eWalk::Done;
    }
    const size_t kind = FindKind(id);
    if (kind == NO_KIND) {
      LogPrint("Unkown message id: %d\n", id);
      return stream ? eWalk::Undecodable : eWalk::Done;
    }
    INetMessage* message = TakeReceiver(kind);
    message->SetPeerId(peerId);
    message->SetOrigin(peer, owner, sender, !stream);
    const int32_t available = static_cast<int32_t>(length - at - 2);
    // A stream message may still grow to the buffer's size; a datagram has all it will get.
    const int32_t limit = stream ? static_cast<int32_t>(stNetClient::STREAM_BUFFER_SIZE - 2) : available;
    int32_t read = 0;
    const INetMessage::eDecode decoded = message->Decode(data + at + 2, available, limit, &read);
    if (decoded == INetMessage::eDecode::Incomplete) {
      GiveBack(kind, message);
      return eWalk::Done;
    }
    if (decoded == INetMessage::eDecode::Corrupt) {
      LogPrint("Corrupted packet found!\n");
      GiveBack(kind, message);
      return stream ? eWalk::Undecodable : eWalk::Done;
    }
    message->Process();
    GiveBack(kind, message);
    at += static_cast<size_t>(read) + 2;
    *consumed = at;
    if (FindPeer(peerId) != peer) return eWalk::PeerGone;
  }
  return eWalk::Done;
}

static_assert(CNetDatagramBatch::CAPACITY == INetMessage::MAX_PACKET_SIZE, "a batch holds any one message");

void CNetDispatcher::SendTo(const INetMessage* message, stNetClient* peer) {
  if (!message || !peer) return;
  // Send space of its own, so a reply sent by a handler leaves the packet being walked intact.
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  const int32_t length = message->Serialize(buffer, sizeof(buffer));
  if (length <= 0 || length > INetMessage::MAX_PACKET_SIZE) return;
  if (!message->IsReliable()) {
    if (peer->m_Datagram == NET_NO_SOCKET) return;
    if (!peer->m_DatagramOut.Add(peer->m_Datagram, buffer, static_cast<size_t>(length))) OnSocketError();
    return;
  }
  if (peer->m_Stream == NET_NO_SOCKET) return;
  switch (peer->m_StreamOut.Append(peer->m_Stream, buffer, static_cast<size_t>(length))) {
    case CNetOutputQueue::eResult::Sent:
      return;
    case CNetOutputQueue::eResult::Overflow:
      LogPrint("Peer %u does not read its stream, dropping it!\n", peer->m_Id);
      DropPeer(peer->m_Id);
      return;
    case CNetOutputQueue::eResult::Failed:
      OnSocketError();
      DropPeer(peer->m_Id);
      return;
  }
}

bool CNetDispatcher::FlushPeer(stNetClient* peer) {
  if (!peer) return true;
  if (peer->m_Datagram != NET_NO_SOCKET && !peer->m_DatagramOut.Flush(peer->m_Datagram)) OnSocketError();
  if (peer->m_Stream == NET_NO_SOCKET || peer->m_StreamOut.Pending() == 0) return true;
  if (peer->m_StreamOut.Flush(peer->m_Stream)) return true;
  OnSocketError();
  DropPeer(peer->m_Id);
  return false;
}
