/*
 * Keeps the waiting bytes behind a head index, so a partial write moves m_Head and leaves the
 * bytes in place.
 */
#include "platform/ByteQueue.h"

void CByteQueue::Append(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_Bytes.insert(m_Bytes.end(), bytes, bytes + length);
}

void CByteQueue::Clear() {
  m_Bytes.clear();
  m_Head = 0;
}

void CByteQueue::Compact() {
  if (m_Head == m_Bytes.size()) {
    Clear();
  } else if (m_Head > m_Bytes.size() / 2) {
    // With 100 bytes stored and 51 written, the other 49 move to the start; with 50 written
    // nothing moves yet.
    m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Head));
    m_Head = 0;
  }
}
