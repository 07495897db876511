#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/Socket.h"

// Datagram messages for one peer, packed back to back into datagrams of at most CAPACITY
// bytes and held until Flush, which hands every held datagram to the system in one call. A
// message is never split: one that does not fit the room left starts the next datagram.
class CNetDatagramBatch {
 public:
  static constexpr size_t CAPACITY = 1024;
  // Datagrams held at most; a message that needs one more sends those held first.
  static constexpr size_t MAX_DATAGRAMS = 64;

  // Adds the message; false when a flush it made room by failed, or the message alone
  // exceeds CAPACITY (not added).
  bool Add(NetSocket socket, const uint8_t* data, size_t length);
  // Sends the held datagrams, in order, and empties the batch; false on a socket error.
  // Datagrams the socket did not take are lost, as a datagram is.
  bool Flush(NetSocket socket);

  // Whether adding a message of that length sends the held datagrams first.
  bool SendsToAdd(size_t length) const {
    return m_Count == MAX_DATAGRAMS && m_Lengths[m_Count - 1] + length > CAPACITY;
  }
  // Bytes held, over every datagram.
  size_t Pending() const { return m_Pending; }
  size_t PendingDatagrams() const { return m_Count; }
  void Clear();

 private:
  using Datagram = std::array<uint8_t, CAPACITY>;
  // Kept across flushes, so a steady tick allocates nothing; the first m_Count are in use.
  std::vector<Datagram> m_Datagrams;
  std::vector<size_t> m_Lengths;
  std::vector<stNetOutDatagram> m_Out;  // filled at the flush: m_Datagrams moves as it grows
  size_t m_Count = 0;
  size_t m_Pending = 0;
};
