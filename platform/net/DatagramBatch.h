#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/net/Socket.h"

// Datagram messages for one peer, packed back to back into datagrams of at most CAPACITY
// bytes, so a burst of small messages costs one send. A message is never split: one that
// does not fit the room left sends the batch first and starts the next one.
class CNetDatagramBatch {
 public:
  static constexpr size_t CAPACITY = 1024;

  // Adds the message; false when a batch it made room by sending failed, or the message
  // alone exceeds CAPACITY (not added). A batch the socket did not take is lost, as a
  // datagram is.
  bool Add(NetSocket socket, const uint8_t* data, size_t length);
  // Sends the batch as one datagram and empties it; false on a socket error.
  bool Flush(NetSocket socket);

  size_t Pending() const { return m_Length; }
  void Clear() { m_Length = 0; }

 private:
  uint8_t m_Bytes[CAPACITY] = {};
  size_t m_Length = 0;
};
