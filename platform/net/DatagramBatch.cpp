#include "platform/net/DatagramBatch.h"

#include <cstring>

bool CNetDatagramBatch::Add(NetSocket socket, const uint8_t* data, size_t length) {
  if (length > CAPACITY) return false;
  bool ok = true;
  if (m_Length + length > CAPACITY) ok = Flush(socket);
  std::memcpy(m_Bytes + m_Length, data, length);
  m_Length += length;
  return ok;
}

bool CNetDatagramBatch::Flush(NetSocket socket) {
  if (m_Length == 0) return true;
  const int n = NetSend(socket, m_Bytes, m_Length);
  m_Length = 0;
  return n != NET_FAILED;
}
