/*
 * Keeps a stream's bytes in order when the socket is full: new bytes go straight to it only when
 * nothing older is queued, and whatever it does not take waits for a later flush.
 */
#include "platform/net/OutputQueue.h"

CNetOutputQueue::eResult CNetOutputQueue::Send(NetSocket socket, const uint8_t* data, size_t length) {
  if (!Flush(socket)) return eResult::Failed;
  size_t sent = 0;
  if (Pending() == 0) {
    while (sent < length) {
      const int n = NetSend(socket, data + sent, length - sent);
      if (n == NET_WOULD_BLOCK) break;
      if (n < 0) return eResult::Failed;
      sent += static_cast<size_t>(n);
    }
  }
  const size_t rest = length - sent;
  if (rest == 0) return eResult::Sent;
  // The owner drops a peer that overflows, so a partly sent message needs no completion.
  if (Pending() + rest > m_Limit) return eResult::Overflow;
  m_Bytes.Append(data + sent, rest);
  return eResult::Sent;
}

CNetOutputQueue::eResult CNetOutputQueue::Append(NetSocket socket, const uint8_t* data, size_t length) {
  // With a limit of 100, 80 pending and 30 to add, the flush runs first; the next check then
  // judges what the socket left queued.
  if (Pending() + length > m_Limit && !Flush(socket)) return eResult::Failed;
  if (Pending() + length > m_Limit) return eResult::Overflow;
  m_Bytes.Append(data, length);
  return eResult::Sent;
}

bool CNetOutputQueue::Flush(NetSocket socket) {
  return m_Bytes.WriteOut([socket](const uint8_t* data, size_t length) -> long {
    const int n = NetSend(socket, data, length);
    // A full socket counts as zero bytes written, so only a real error is negative.
    return n == NET_WOULD_BLOCK ? 0 : n;
  });
}
