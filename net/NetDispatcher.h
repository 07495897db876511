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
class CNetDispatcher {
 public:
  // Reads of one socket per poll; what is left waits for the next poll.
  static constexpr int MAX_READS_PER_POLL = 32;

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

  // Reads once from the peer's stream or datagram socket and dispatches what arrived. True
  // when the read took bytes (more may be waiting); false when nothing was waiting or the
  // peer was dropped.
  bool Receive(stNetClient* peer, CNetLib* owner, bool stream);
  // Receives from the socket until nothing is waiting, at most MAX_READS_PER_POLL times, or
  // until the peer is gone (FindPeer no longer finds it).
  void ReceiveAll(stNetClient* peer, CNetLib* owner, bool stream);
  // Dispatches bytes as if they had just been read from the peer's stream or datagram socket.
  void DispatchBytes(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length, bool stream,
                     const stNetAddress& sender);
  // Serialises the message into 1024 bytes and holds it for the peer's next flush: on its
  // stream when it is reliable (in the bounded stream queue), on its datagram socket
  // otherwise (packed with the peer's other datagram messages). An overflowing stream queue
  // or a failing stream drops the peer; a datagram that cannot be sent is lost.
  void SendTo(const INetMessage* message, stNetClient* peer);
  // Sends what the peer holds: its datagram batch, then its stream queue as far as the
  // socket takes it. False when the peer was dropped for a stream error.
  bool FlushPeer(stNetClient* peer);

 protected:
  // The live record with that id, or null. A dispatch stops when a handler dropped its peer.
  virtual stNetClient* FindPeer(uint32_t id) const = 0;
  // Whether a message of that kind read from the peer's datagram socket may be dispatched.
  virtual bool AcceptsDatagram(const stNetClient& peer, uint16_t id) const;

 private:
  enum class eWalk { Done, PeerGone, Undecodable };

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
  void DispatchDatagram(stNetClient* peer, CNetLib* owner, const uint8_t* data, size_t length,
                        const stNetAddress& sender);

  std::vector<INetMessage*> m_Prototypes;
  std::vector<INetMessage*> m_Receivers;  // by prototype index; null while lent out
  uint8_t m_Packet[INetMessage::MAX_PACKET_SIZE] = {};
};
