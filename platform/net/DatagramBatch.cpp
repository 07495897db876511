/*
 * Packs messages back to back into datagrams of at most CAPACITY bytes and sends them together on
 * Flush; a message is not split over two datagrams.
 */
#include "platform/net/DatagramBatch.h"

#include <cstring>

bool CNetDatagramBatch::Add(NetSocket socket, const uint8_t* data, size_t length) {
  if (length > CAPACITY) return false;
  bool ok = true;
  if (m_Count == 0 || m_Lengths[m_Count - 1] + length > CAPACITY) {
    // A full batch is sent to make room. If that fails, Add returns false although the new message
    // is still queued.
    if (m_Count == MAX_DATAGRAMS) ok = Flush(socket);
    if (m_Count == m_Datagrams.size()) {
      m_Datagrams.emplace_back();
      m_Lengths.push_back(0);
    }
    m_Lengths[m_Count++] = 0;
  }
  size_t& used = m_Lengths[m_Count - 1];
  std::memcpy(m_Datagrams[m_Count - 1].data() + used, data, length);
  used += length;
  m_Pending += length;
  return ok;
}

bool CNetDatagramBatch::Flush(NetSocket socket) {
  if (m_Count == 0) return true;
  m_Out.resize(m_Count);
  for (size_t i = 0; i < m_Count; ++i) m_Out[i] = stNetOutDatagram{m_Datagrams[i].data(), m_Lengths[i]};
  const int n = NetSendDatagrams(socket, m_Out.data(), m_Count);
  // Runs even when sending failed, so those datagrams are dropped; the buffers stay for reuse.
  Clear();
  return n != NET_FAILED;
}

void CNetDatagramBatch::Clear() {
  m_Count = 0;
  m_Pending = 0;
}
