#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class IMutexBase {
 public:
  virtual ~IMutexBase() = default;
  // Waits for the mutex, for ms milliseconds or without limit when ms is 0.
  // False when the wait timed out.
  virtual bool Lock(uint32_t ms) = 0;
  virtual void Unlock() = 0;
};

// A recursive mutex with the semantics of a Win32 mutex: the owning thread may lock it again,
// and an Unlock from a thread that does not own it fails instead of corrupting the lock.
class CMutexWin : public IMutexBase {
 public:
  CMutexWin() = default;
  ~CMutexWin() override = default;
  CMutexWin(const CMutexWin&) = delete;
  CMutexWin& operator=(const CMutexWin&) = delete;

  bool Lock(uint32_t ms) override;
  void Unlock() override;

 private:
  std::recursive_timed_mutex m_Mutex;
  std::atomic<std::thread::id> m_Owner{};
  uint32_t m_Depth = 0;  // touched only by the owner
};
