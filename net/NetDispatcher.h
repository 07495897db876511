#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/NetClient.h"
#include "net/NetMessage.h"

class CNetLib;

// The registry of receive prototypes, the reading and dispatch of what a peer sends, and the
// send path.
//
// Stream bytes are reassembled per connection: only complete messages are dispatched, an
// incomplete tail waits in the record for the next read, and a stream that cannot be decoded
// (an unknown id, a message that cannot complete within 1024 bytes, a corrupt field) drops
// the peer, since nothing after it could be found again. A datagram stands alone: its
// messages are walked from its first byte, and what cannot be decoded ends that datagram.
//
// Each dispatched message uses one unit of the peer's budget (stNetClient::m_Budget; a
// datagram without a message uses one too). When it runs out, what is left waits in order
// for the next poll: stream bytes in the socket and the reassembly buffer, datagrams already
// read in the record. Violations a peer repeats are printed once (CNetViolations).
class CNetDispatcher {
 public:
  // Reads of one socket per poll at most, whatever the budget (a read that completes no
  // message costs none of it).
  static constexpr int MAX_READS_PER_POLL = 32;
  // Datagrams one read takes at most.
  static constexpr size_t DATAGRAM_BATCH = 32;

  CNetDispatcher() = default;
  virtual ~CNetDispatcher();
  CNetDispatcher(const CNetDispatcher&) = delete;
  CNetDispatcher& operator=(const CNetDispatcher&) = delete;

  // Drops a peer: the side raises disconnect (3) and releases the record.
  virtual void DropPeer(uint32_t id) = 0;
  // Prints "Undefined: %d\n" with the last socket error.
  virtual void OnSocketError();

  // Appends a clone of the prototype; the argument stays the caller's.
  void RegisterMessage(const INetMessage* prototype);
  // A clone of the first prototype with that id and the peer id set, owned by the caller;
  // null when the kind is not registered.
  INetMessage* CreateMessage(uint16_t id, uint32_t peerId) const;
  // Runs a message raised locally (connect, disconnect) and deletes it; nothing when the kind
  // is not registered.
  void RaiseLocal(uint16_t id, uint32_t peerId, CNetLib* owner);

  // Reads once from the peer's stream (up to the free room of the reassembly buffer) or
  // datagram socket (up to DATAGRAM_BATCH datagrams, no more than the budget) and dispatches
  // what arrived. True when the read took something and more may be waiting; false when
  // nothing was waiting, the budget is used up or the peer was dropped.
  bool Receive(stNetClient* peer, CNetLib* owner, bool stream);
  // Dispatches what earlier polls left for want of budget, then, when the socket is readable,
  // receives until nothing is waiting, the budget is used up, MAX_READS_PER_POLL reads were
  // made, or the peer is gone (FindPeer no longer finds it).
  void ReceiveAll(stNetClient* peer, CNetLib* owner, bool stream, bool readable = true);
  // Dispatches bytes as if they had just been read from the peer's stream or datagram socket.
  void DispatchBytes(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length, bool stream,
                     const stNetAddress& sender);
  // Serialises the message into 1024 bytes and holds it for the peer's next flush: on its
  // stream when it is reliable (in the bounded stream queue), on its datagram socket
  // otherwise (packed with the peer's other datagram messages), and only once that socket is
  // connected to the peer (before the handshake a datagram has nowhere to go). An overflowing
  // stream queue or a failing stream drops the peer; a datagram that cannot be sent is lost.
  void SendTo(const INetMessage* message, stNetClient* peer);
  // Sends what the peer holds: its datagram batch, then its stream queue as far as the
  // socket takes it. False when the peer was dropped for a stream error.
  bool FlushPeer(stNetClient* peer) { return SettleFlush(peer, SendHeld(peer)); }

  // What the system calls of a flush met: the socket errors, 0 for none.
  struct stFlushOutcome {
    int m_DatagramError = 0;
    int m_StreamError = 0;
  };
  // The system calls of FlushPeer alone: they touch only the peer's held bytes and its own
  // sockets, print nothing and drop nobody, so several peers may be flushed at once on
  // several threads. Datagrams handed over earlier (stNetClient::IsHandedOver) must have been
  // sent.
  static stFlushOutcome SendHeld(stNetClient* peer);
  // The rest of FlushPeer, on the owner's thread: the reports, and the drop for a stream error.
  // False when the peer was dropped.
  bool SettleFlush(stNetClient* peer, const stFlushOutcome& outcome);

 protected:
  // The live record with that id, or null. A dispatch stops when a handler dropped its peer.
  virtual stNetClient* FindPeer(uint32_t id) const = 0;
  // Whether a message of that kind read from the peer's datagram socket may be dispatched.
  virtual bool AcceptsDatagram(const stNetClient& peer, uint16_t id) const;
  // Returns once every peer's datagrams handed over to another thread have been sent.
  virtual void WaitForHandedOver() {}

 private:
  enum class eWalk { Done, PeerGone, Undecodable, OutOfBudget };

  static constexpr size_t NO_KIND = ~size_t(0);
  // Index of the first prototype with that id, or NO_KIND.
  size_t FindKind(uint16_t id) const;
  const INetMessage* FindPrototype(uint16_t id) const;
  // The object a message of prototype index kind is read into: the one kept from the last
  // dispatch of that kind, or a new clone while it is in use (a handler's dispatch inside
  // another). Decoding fills every field, so nothing of one message stays in the next.
  INetMessage* TakeReceiver(size_t kind);
  void GiveBack(size_t kind, INetMessage* message);
  eWalk Walk(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length, bool stream,
             const stNetAddress& sender, size_t* consumed);
  // Dispatches the complete messages of the peer's reassembly buffer; false when the peer is gone.
  bool DispatchStream(stNetClient* peer, CNetLib* owner);
  // Dispatches a datagram, or holds it behind those already held; what the budget does not
  // cover is held for the next poll.
  void DispatchDatagram(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                        const stNetAddress& sender);
  // Dispatches held datagrams, oldest first; true when none is left and the peer remains.
  bool DispatchHeld(stNetClient* peer, CNetLib* owner);
  // One datagram read: the datagrams are dispatched or held; see Receive.
  bool ReceiveDatagrams(stNetClient* peer, CNetLib* owner);

  std::vector<INetMessage*> m_Prototypes;
  std::vector<INetMessage*> m_Receivers;  // by prototype index; null while lent out
  // Room for one batch of datagrams.
  uint8_t m_Packets[DATAGRAM_BATCH][INetMessage::MAX_PACKET_SIZE] = {};
};
