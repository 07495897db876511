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
  m_Bytes.insert(m_Bytes.end(), data + sent, data + length);
  return eResult::Sent;
}

CNetOutputQueue::eResult CNetOutputQueue::Append(NetSocket socket, const uint8_t* data, size_t length) {
  if (Pending() + length > m_Limit && !Flush(socket)) return eResult::Failed;
  if (Pending() + length > m_Limit) return eResult::Overflow;
  m_Bytes.insert(m_Bytes.end(), data, data + length);
  return eResult::Sent;
}

bool CNetOutputQueue::Flush(NetSocket socket) {
  while (Pending() > 0) {
    const int n = NetSend(socket, m_Bytes.data() + m_Head, Pending());
    if (n == NET_WOULD_BLOCK) break;
    if (n < 0) return false;
    m_Head += static_cast<size_t>(n);
  }
  if (m_Head == m_Bytes.size()) {
    m_Bytes.clear();
    m_Head = 0;
  } else if (m_Head > m_Bytes.size() / 2) {
    m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Head));
    m_Head = 0;
  }
  return true;
}

void CNetOutputQueue::Clear() {
  m_Bytes.clear();
  m_Head = 0;
}
