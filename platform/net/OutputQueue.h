#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ByteQueue.h"
#include "platform/net/Socket.h"

// Bytes a stream socket has not taken yet, so that a send never waits for a slow peer.
// The queue is bounded: a peer that stops reading overflows it, and its owner drops it.
class CNetOutputQueue {
 public:
  static constexpr size_t DEFAULT_LIMIT = 64 * 1024;

  enum class eResult { Sent, Overflow, Failed };

  explicit CNetOutputQueue(size_t limit = DEFAULT_LIMIT) : m_Limit(limit) {}

  // Flushes what is queued, then sends the bytes or queues what the socket does not take.
  // Overflow: the rest of the bytes would exceed the limit and was not queued.
  eResult Send(NetSocket socket, const uint8_t* data, size_t length);
  // Queues the bytes whole for the next Flush, so a burst of messages costs one send. Only
  // when they would not fit the limit is the queue flushed first; Overflow: they still do
  // not fit, and nothing of them was queued.
  eResult Append(NetSocket socket, const uint8_t* data, size_t length);
  // Sends queued bytes until the socket takes no more; false on a socket error.
  bool Flush(NetSocket socket);

  size_t Pending() const { return m_Bytes.Pending(); }
  size_t Limit() const { return m_Limit; }
  void Clear() { m_Bytes.Clear(); }

 private:
  size_t m_Limit;
  CByteQueue m_Bytes;
};
