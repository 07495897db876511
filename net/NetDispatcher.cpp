/*
 * Turns the bytes a peer sends into processed messages and sends messages back out. Received data
 * from the stream, a datagram or the held queue ends up in Walk, which finds the prototype for
 * each id, decodes into a reusable receiver object and runs Process. The callers of Walk settle
 * what it leaves: stream bytes move to the front of the reassembly buffer, unfinished datagrams
 * are queued on the peer. A handler may drop the peer it is running for, so ids are copied up
 * front and FindPeer is asked again before the record is used further. Sending is split into
 * queueing, system calls and error handling, so that the middle part can run on other threads.
 */
#include "net/NetDispatcher.h"

#include <cstring>

#include "net/NetMessages.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"

namespace {

// One unit of the peer's budget; false when none is left.
bool Charge(stNetClient* peer) {
  // NO_BUDGET marks a peer without a limit; its count is left untouched, so it does not run down.
  if (peer->m_Budget == stNetClient::NO_BUDGET) return true;
  if (peer->m_Budget == 0) return false;
  --peer->m_Budget;
  return true;
}

// The bytes are copied because they lie in a receive buffer that the next read overwrites. The
// sender is kept with them, since a later poll has no other way to know it.
void Hold(stNetClient* peer, const uint8_t* data, size_t length, const stNetAddress& sender) {
  stNetHeldDatagram held;
  held.m_Bytes.assign(data, data + length);
  held.m_Sender = sender;
  peer->m_HeldDatagrams.push_back(std::move(held));
}

void OversizedDatagram(stNetClient* peer, size_t length) {
  // Note decides only whether the line is printed. The charge below applies to every oversized
  // datagram, so repeating them still uses up the budget.
  if (peer->m_Violations.Note(eNetViolation::OversizedDatagram))
    LogPrint("Oversized datagram of %zu bytes from peer %u discarded!\n", length, peer->m_Id);
  Charge(peer);
}

}  // namespace

// Both lists own clones. An empty receiver slot is null, which delete accepts.
CNetDispatcher::~CNetDispatcher() {
  for (INetMessage* prototype : m_Prototypes) delete prototype;
  for (INetMessage* receiver : m_Receivers) delete receiver;
}

void CNetDispatcher::OnSocketError() { LogPrint("Undefined: %d\n", NetLastError()); }

// The base class refuses nothing; a side that wants a handshake first overrides this, and Walk
// then ends the datagram at the first refused id.
bool CNetDispatcher::AcceptsDatagram(const stNetClient&, uint16_t) const { return true; }

// The two vectors grow together, so one index names a kind in both. The receiver slot starts null
// and is filled when the first message of that kind is given back.
void CNetDispatcher::RegisterMessage(const INetMessage* prototype) {
  if (!prototype) return;
  INetMessage* clone = prototype->Clone();
  if (!clone) return;
  m_Prototypes.push_back(clone);
  m_Receivers.push_back(nullptr);
}

// Emptying the slot marks the object as in use. If a handler dispatches another message of the
// same kind, the inner call finds null and gets a clone, so the outer message is not overwritten
// while it is processed.
INetMessage* CNetDispatcher::TakeReceiver(size_t kind) {
  INetMessage* kept = m_Receivers[kind];
  m_Receivers[kind] = nullptr;
  return kept != nullptr ? kept : m_Prototypes[kind]->Clone();
}

// After a nested dispatch the inner object is given back first and takes the slot; the outer one
// then finds it occupied and is deleted. At most one spare per kind is kept.
void CNetDispatcher::GiveBack(size_t kind, INetMessage* message) {
  if (m_Receivers[kind] == nullptr) {
    m_Receivers[kind] = message;
  } else {
    delete message;
  }
}

// A linear search in registration order: when an id is registered twice, the earlier prototype
// wins.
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

// Goes around Walk, which discards the connect and disconnect ids when they come from a peer. The
// origin has no peer record, so a handler has just the peer id and the owner to work with.
void CNetDispatcher::RaiseLocal(uint16_t id, uint32_t peerId, CNetLib* owner) {
  INetMessage* message = CreateMessage(id, peerId);
  if (!message) return;
  message->SetOrigin(nullptr, owner, stNetAddress{}, false);
  message->Process();
  delete message;
}

// The budget is checked before reading, so bytes that could not be dispatched stay in the socket.
bool CNetDispatcher::Receive(stNetClient* peer, CNetLib* owner, bool stream) {
  if (!peer || peer->m_Budget == 0) return false;
  if (!stream) return ReceiveDatagrams(peer, owner);
  const uint32_t id = peer->m_Id;
  if (peer->m_Stream == NET_NO_SOCKET) return false;
  if (peer->m_StreamInLength >= stNetClient::STREAM_BUFFER_SIZE) {
    // Unreachable while decoding enforces the limit; a full buffer could never drain.
    LogPrint("Corrupted packet found!\n");
    DropPeer(id);
    return false;
  }
  const int n = NetRecv(peer->m_Stream, peer->m_StreamIn + peer->m_StreamInLength,
                        stNetClient::STREAM_BUFFER_SIZE - peer->m_StreamInLength);
  // An empty non-blocking socket is the normal end of a poll, so it must be told apart from the
  // errors below, which drop the peer.
  if (n == NET_WOULD_BLOCK) return false;
  if (n < 0) {
    LogPrint("An error occured on socket: %d\n", static_cast<int>(id));
    OnSocketError();
    DropPeer(id);
    return false;
  }
  if (n == 0) {
    // End of the stream: the peer closed the connection.
    DropPeer(id);
    return false;
  }
  peer->m_StreamInLength += static_cast<size_t>(n);
  // This is also true when the budget ran out during the walk; the budget check at the top of the
  // next call then ends the loop in ReceiveAll.
  return DispatchStream(peer, owner);
}

bool CNetDispatcher::ReceiveDatagrams(stNetClient* peer, CNetLib* owner) {
  const uint32_t id = peer->m_Id;
  if (peer->m_Datagram == NET_NO_SOCKET) return false;
  // Every datagram costs at least one unit, so a read never takes more than the budget covers.
  const size_t want = peer->m_Budget < DATAGRAM_BATCH ? peer->m_Budget : DATAGRAM_BATCH;
  stNetDatagram batch[DATAGRAM_BATCH];
  for (size_t i = 0; i < want; ++i) {
    batch[i].m_Data = m_Packets[i];
    batch[i].m_Capacity = INetMessage::MAX_PACKET_SIZE;
  }
  const int n = NetRecvDatagrams(peer->m_Datagram, batch, want);
  if (n < 0) {
    LogPrint("An error occured on socket: %d\n", static_cast<int>(id));
    OnSocketError();
    DropPeer(id);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    // Processing an earlier datagram of this batch may have dropped the peer. The rest of the
    // batch is then discarded without touching the record.
    if (FindPeer(id) != peer) return false;
    if (batch[i].m_FullLength > INetMessage::MAX_PACKET_SIZE)
      OversizedDatagram(peer, batch[i].m_FullLength);
    else
      DispatchDatagram(peer, owner, batch[i].m_Data, batch[i].m_Length, batch[i].m_Sender);
  }
  // A short read means the socket had no more: 7 datagrams for 32 requested ends the loop, 32 for
  // 32 reads again. A held datagram means the budget ran out, so reading on would just lengthen
  // the queue.
  return static_cast<size_t>(n) == want && FindPeer(id) == peer && peer->m_HeldDatagrams.empty();
}

bool CNetDispatcher::DispatchHeld(stNetClient* peer, CNetLib* owner) {
  const uint32_t id = peer->m_Id;
  while (!peer->m_HeldDatagrams.empty()) {
    stNetHeldDatagram& held = peer->m_HeldDatagrams.front();
    size_t consumed = 0;
    const eWalk result = Walk(peer, owner, held.m_Bytes.data() + held.m_At, held.m_Bytes.size() - held.m_At, false,
                              held.m_Sender, &consumed);
    if (result == eWalk::PeerGone || FindPeer(id) != peer) return false;
    // Only the messages already dispatched are skipped. If a 12-byte datagram holds three 4-byte
    // messages and one unit is left, m_At moves from 0 to 4 and the next poll starts at the second
    // message.
    if (result == eWalk::OutOfBudget) {
      held.m_At += consumed;
      return false;
    }
    // Reached for undecodable datagrams too, since Walk reports them as Done; one bad datagram
    // therefore cannot block those behind it.
    peer->m_HeldDatagrams.pop_front();
  }
  return true;
}

// The backlog goes before new reads to keep messages in arrival order. It is worked off even when
// the socket is not readable, because leftover bytes raise no readiness event of their own.
void CNetDispatcher::ReceiveAll(stNetClient* peer, CNetLib* owner, bool stream, bool readable) {
  if (!peer) return;
  const uint32_t id = peer->m_Id;
  if (stream) {
    if (peer->m_StreamInLength > 0 && !DispatchStream(peer, owner)) return;
  } else if (!DispatchHeld(peer, owner)) {
    return;
  }
  if (!readable) return;
  // No readiness check per read: the sockets are non-blocking, and the read that finds
  // nothing costs what the check would.
  for (int i = 0; i < MAX_READS_PER_POLL && FindPeer(id) == peer; ++i)
    if (!Receive(peer, owner, stream)) return;
}

void CNetDispatcher::DispatchBytes(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                   bool stream, const stNetAddress& sender) {
  if (!peer) return;
  if (!stream) {
    if (length > INetMessage::MAX_PACKET_SIZE) {
      OversizedDatagram(peer, length);
      return;
    }
    if (length > 0) std::memcpy(m_Packets[0], data, length);
    DispatchDatagram(peer, owner, m_Packets[0], length, sender);
    return;
  }
  // The bytes arrive in reads no larger than the reassembly buffer's free space, as from the socket.
  while (length > 0) {
    // With 10 bytes of room and 25 to deliver, the first round copies 10 and leaves 15;
    // dispatching then makes room for the next round.
    const size_t space = stNetClient::STREAM_BUFFER_SIZE - peer->m_StreamInLength;
    const size_t chunk = length < space ? length : space;
    std::memcpy(peer->m_StreamIn + peer->m_StreamInLength, data, chunk);
    peer->m_StreamInLength += chunk;
    data += chunk;
    length -= chunk;
    if (!DispatchStream(peer, owner)) return;
    // Out of budget with the buffer full: the rest would wait in the socket; here it is lost.
    if (chunk == 0) return;
  }
}

bool CNetDispatcher::DispatchStream(stNetClient* peer, CNetLib* owner) {
  const uint32_t id = peer->m_Id;
  size_t consumed = 0;
  const eWalk result = Walk(peer, owner, peer->m_StreamIn, peer->m_StreamInLength, true, stNetAddress{}, &consumed);
  if (result == eWalk::PeerGone) return false;
  if (result == eWalk::Undecodable) {
    // Uses the copied id. A stream has no marker to resume from after a bad message, so the
    // connection ends here.
    DropPeer(id);
    return false;
  }
  const size_t rest = peer->m_StreamInLength - consumed;
  // The tail moves to the front so the next read can append to it: with 10 bytes buffered and 6
  // consumed, 4 move down. The ranges may overlap, hence memmove.
  if (consumed > 0 && rest > 0) std::memmove(peer->m_StreamIn, peer->m_StreamIn + consumed, rest);
  peer->m_StreamInLength = rest;
  return true;
}

void CNetDispatcher::DispatchDatagram(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                      const stNetAddress& sender) {
  // While older datagrams wait, a new one must queue behind them even if there is budget, or its
  // messages would overtake theirs.
  if (!peer->m_HeldDatagrams.empty() || peer->m_Budget == 0) {
    Hold(peer, data, length, sender);
    return;
  }
  // Too short for a message id, yet it costs a unit, so tiny datagrams cannot be sent for free.
  if (length < 2) {
    Charge(peer);
    return;
  }
  size_t consumed = 0;
  if (Walk(peer, owner, data, length, false, sender, &consumed) == eWalk::OutOfBudget)
    Hold(peer, data + consumed, length - consumed, sender);
}

// Dispatches messages laid end to end, each a two-byte id followed by its fields. Whatever the
// result, consumed ends at a message boundary, so a caller can resume from there without running a
// message twice.
CNetDispatcher::eWalk CNetDispatcher::Walk(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                                           bool stream, const stNetAddress& sender, size_t* consumed) {
  const uint32_t peerId = peer->m_Id;
  size_t at = 0;
  *consumed = 0;
  // A single trailing byte ends the loop: on a stream it waits for its other half, in a datagram
  // it is ignored.
  while (length - at >= 2) {
    // Checked before the message is touched, so the one that found no budget stays outside
    // consumed and is dispatched in full later.
    if (peer->m_Budget == 0) return eWalk::OutOfBudget;
    const uint16_t id = NetReadU16(data + at);
    if (id == NETMSG_CONNECT || id == NETMSG_DISCONNECT) {
      // Raised locally only; a peer cannot announce connections. They carry no fields.
      if (peer->m_Violations.Note(eNetViolation::LocalKind))
        LogPrint("Ignored local message id %d from peer %u!\n", id, peerId);
      Charge(peer);
      at += 2;
      *consumed = at;
      continue;
    }
    if (!stream && !AcceptsDatagram(*peer, id)) {
      if (peer->m_Violations.Note(eNetViolation::BeforeHandshake))
        LogPrint("Ignored datagram message id %d from peer %u before its handshake!\n", id, peerId);
      Charge(peer);
      return eWalk::Done;
    }
    const size_t kind = FindKind(id);
    if (kind == NO_KIND) {
      // The stream is lost at this point and its peer goes; a datagram costs only itself.
      if (stream || peer->m_Violations.Note(eNetViolation::UnknownDatagramId)) LogPrint("Unkown message id: %d\n", id);
      Charge(peer);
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
    // No charge here: the same stream bytes are decoded again once more have arrived, and the
    // message pays when it completes.
    if (decoded == INetMessage::eDecode::Incomplete) {
      GiveBack(kind, message);
      return eWalk::Done;
    }
    // Charged before the corrupt check and before Process, so a corrupt message costs the same as
    // a good one.
    Charge(peer);
    if (decoded == INetMessage::eDecode::Corrupt) {
      if (stream || peer->m_Violations.Note(eNetViolation::CorruptDatagram)) LogPrint("Corrupted packet found!\n");
      GiveBack(kind, message);
      return stream ? eWalk::Undecodable : eWalk::Done;
    }
    message->Process();
    GiveBack(kind, message);
    // read counts the bytes after the id: a message with 6 bytes of fields advances by 8.
    at += static_cast<size_t>(read) + 2;
    *consumed = at;
    // The handler may have dropped the peer. The pointer is compared, not followed, and the stored
    // id is used for the lookup.
    if (FindPeer(peerId) != peer) return eWalk::PeerGone;
  }
  return eWalk::Done;
}

static_assert(CNetDatagramBatch::CAPACITY == INetMessage::MAX_PACKET_SIZE, "a batch holds any one message");

void CNetDispatcher::SendTo(const INetMessage* message, stNetClient* peer) {
  if (!message || !peer) return;
  // Before the handshake the datagram socket is not connected: a datagram would go nowhere.
  if (!message->IsReliable() && (peer->m_Datagram == NET_NO_SOCKET || peer->m_DatagramConnected == 0)) return;
  // Send space of its own, so a reply sent by a handler leaves the packet being walked intact.
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  const int32_t length = message->Serialize(buffer, sizeof(buffer));
  if (length <= 0 || length > INetMessage::MAX_PACKET_SIZE) return;
  if (!message->IsReliable()) {
    // What was handed over leaves first: the batch must not send before it does.
    if (peer->m_DatagramOut.SendsToAdd(static_cast<size_t>(length)) && peer->IsHandedOver()) WaitForHandedOver();
    if (!peer->m_DatagramOut.Add(peer->m_Datagram, buffer, static_cast<size_t>(length)) &&
        peer->m_Violations.Note(eNetViolation::DatagramSendFailed))
      OnSocketError();
    return;
  }
  if (peer->m_Stream == NET_NO_SOCKET) return;
  // Both failure cases drop the peer, so a caller must look it up again after SendTo before using
  // it.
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

// Each error code is taken right after the failing call, before another socket call can replace
// it. A datagram error does not stop the stream from being flushed.
CNetDispatcher::stFlushOutcome CNetDispatcher::SendHeld(stNetClient* peer) {
  stFlushOutcome outcome;
  if (!peer) return outcome;
  if (peer->m_Datagram != NET_NO_SOCKET && !peer->m_DatagramOut.Flush(peer->m_Datagram))
    outcome.m_DatagramError = NetLastError();
  if (peer->m_Stream != NET_NO_SOCKET && peer->m_StreamOut.Pending() > 0 && !peer->m_StreamOut.Flush(peer->m_Stream))
    outcome.m_StreamError = NetLastError();
  return outcome;
}

bool CNetDispatcher::SettleFlush(stNetClient* peer, const stFlushOutcome& outcome) {
  if (!peer) return true;
  // The error is reported as met, whichever thread met it.
  if (outcome.m_DatagramError != 0 && peer->m_Violations.Note(eNetViolation::DatagramSendFailed)) {
    NetSetLastError(outcome.m_DatagramError);
    OnSocketError();
  }
  // A datagram error alone keeps the peer; a stream error drops it, as the bytes already queued
  // can no longer arrive in sequence.
  if (outcome.m_StreamError == 0) return true;
  NetSetLastError(outcome.m_StreamError);
  OnSocketError();
  DropPeer(peer->m_Id);
  return false;
}
