#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes waiting for a descriptor that takes them only as it has room: appended at the back,
// written from the front without waiting. The written front is given back in one move once it
// is the larger half, so the queue neither grows without end nor shifts its bytes on every
// partial write.
class CByteQueue {
 public:
  size_t Pending() const { return m_Bytes.size() - m_Head; }
  const uint8_t* Front() const { return m_Bytes.data() + m_Head; }
  void Append(const void* data, size_t length);
  void Clear();

  // Writes from the front for as long as write(data, length) takes bytes: it returns how many,
  // 0 when the descriptor takes nothing now, less than 0 when it fails. False on a failure;
  // what was not written stays queued.
  template <class FWrite>
  bool WriteOut(FWrite&& write) {
    bool ok = true;
    while (Pending() > 0) {
      const long n = write(Front(), Pending());
      if (n == 0) break;
      if (n < 0) {
        ok = false;
        break;
      }
      m_Head += static_cast<size_t>(n);
    }
    Compact();
    return ok;
  }

 private:
  void Compact();

  std::vector<uint8_t> m_Bytes;
  size_t m_Head = 0;
};
