#include "core/Mutex.h"

#include <chrono>

bool CMutexWin::Lock(uint32_t ms) {
  if (ms == 0) {
    m_Mutex.lock();
  } else if (!m_Mutex.try_lock_for(std::chrono::milliseconds(ms))) {
    return false;
  }
  if (m_Depth++ == 0) m_Owner.store(std::this_thread::get_id());
  return true;
}

void CMutexWin::Unlock() {
  // Releasing a std mutex the caller does not hold is undefined; a Win32 mutex refuses it.
  if (m_Owner.load() != std::this_thread::get_id()) return;
  if (--m_Depth == 0) m_Owner.store(std::thread::id());
  m_Mutex.unlock();
}
