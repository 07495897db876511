/*
 * Checks that CMutexWin belongs to the thread that locked it and counts repeated locks. Its owner
 * can always lock again, so whether it is free is tested from a second thread, which
 * LockFromOtherThread starts and joins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "core/Mutex.h"

namespace {

// With unlockAfter set, a successful attempt releases the mutex on the thread that took it, since
// an unlock from any other thread is refused.
bool LockFromOtherThread(IMutexBase& mutex, uint32_t ms, bool unlockAfter) {
  bool locked = false;
  std::thread other([&] {
    locked = mutex.Lock(ms);
    if (locked && unlockAfter) mutex.Unlock();
  });
  other.join();
  return locked;
}

TEST(Mutex, FreshMutexIsNotOwned) {
  CMutexWin mutex;
  EXPECT_TRUE(LockFromOtherThread(mutex, 10, true));
}

TEST(Mutex, HeldMutexTimesOutForOthers) {
  CMutexWin mutex;
  ASSERT_TRUE(mutex.Lock(0));
  EXPECT_FALSE(LockFromOtherThread(mutex, 5, true));
  mutex.Unlock();
  EXPECT_TRUE(LockFromOtherThread(mutex, 5, true));
}

TEST(Mutex, OwnerMayLockAgainAndMustUnlockAsOften) {
  CMutexWin mutex;
  ASSERT_TRUE(mutex.Lock(0));
  ASSERT_TRUE(mutex.Lock(10));
  mutex.Unlock();
  EXPECT_FALSE(LockFromOtherThread(mutex, 5, true));
  mutex.Unlock();
  EXPECT_TRUE(LockFromOtherThread(mutex, 5, true));
}

TEST(Mutex, UnlockByNonOwnerIsRefused) {
  CMutexWin mutex;
  ASSERT_TRUE(mutex.Lock(0));
  std::thread other([&] { mutex.Unlock(); });
  other.join();
  EXPECT_FALSE(LockFromOtherThread(mutex, 5, true));
  mutex.Unlock();
  mutex.Unlock();  // not held any more: ignored
  EXPECT_TRUE(LockFromOtherThread(mutex, 5, true));
}

TEST(Mutex, LockZeroWaitsUntilReleased) {
  std::unique_ptr<IMutexBase> mutex = std::make_unique<CMutexWin>();
  ASSERT_TRUE(mutex->Lock(0));
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    const bool ok = mutex->Lock(0);
    acquired = ok;
    if (ok) mutex->Unlock();
  });
  // Gives the other thread time to reach its Lock. If it starts late the check below still passes,
  // because the mutex is held throughout.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(acquired.load());
  mutex->Unlock();
  other.join();
  EXPECT_TRUE(acquired.load());
}

}  // namespace
