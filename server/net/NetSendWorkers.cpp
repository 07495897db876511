/*
 * Runs posted jobs on up to three helper threads and on the thread that drains. Post appends to
 * one queue under m_Mutex, Take hands items out from m_Head on, and Done lowers m_Unfinished,
 * which therefore also counts jobs taken but still running. Jobs run with the mutex released.
 * Post, Drain and destruction must stay on one thread, because m_Started and m_Helpers are read
 * without the lock.
 */
#include "server/net/NetSendWorkers.h"

CNetSendWorkers::~CNetSendWorkers() {
  // Must come before m_Stop is set: a helper that sees m_Stop returns even when jobs are queued.
  Drain();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stop = true;
  }
  m_Work.notify_all();
  for (std::thread& helper : m_Helpers) helper.join();
}

void CNetSendWorkers::StartHelpers() {
  m_Started = true;
  const unsigned cores = std::thread::hardware_concurrency();
  // 8 cores give 3 helpers, 2 give 1; 1 core, or 0 for an unknown count, gives none.
  const unsigned helpers = cores > 1 ? (cores - 1 < MAX_HELPERS ? cores - 1 : MAX_HELPERS) : 0;
  for (unsigned i = 0; i < helpers; ++i) m_Helpers.emplace_back([this] { HelperLoop(); });
}

void CNetSendWorkers::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Paused = paused;
  }
  m_Work.notify_all();
}

void CNetSendWorkers::Post(Job job, void* context, size_t index) {
  if (!m_Started) StartHelpers();
  if (m_Helpers.empty()) {
    job(context, index);
    return;
  }
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back({job, context, index});
    ++m_Unfinished;
    wake = ++m_Unannounced >= POSTS_PER_WAKE;
    if (wake) m_Unannounced = 0;
  }
  // A helper that is awake takes the job before it sleeps; the rest wait for the next wake-up
  // or the drain.
  if (wake) m_Work.notify_all();
}

bool CNetSendWorkers::Take(stItem* item) {
  if (m_Head == m_Queue.size()) return false;
  *item = m_Queue[m_Head++];
  if (m_Head == m_Queue.size()) {
    m_Queue.clear();
    m_Head = 0;
  }
  return true;
}

void CNetSendWorkers::Done(std::unique_lock<std::mutex>& lock) {
  // Entered unlocked and left locked, so the caller's loop can go straight back to Take.
  lock.lock();
  if (--m_Unfinished == 0) m_Idle.notify_all();
}

void CNetSendWorkers::Drain() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  if (m_Unannounced > 0) {
    m_Unannounced = 0;
    m_Work.notify_all();
  }
  stItem item;
  while (Take(&item)) {
    lock.unlock();
    item.m_Job(item.m_Context, item.m_Index);
    Done(lock);
  }
  m_Idle.wait(lock, [this] { return m_Unfinished == 0; });
}

void CNetSendWorkers::HelperLoop() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;) {
    m_Work.wait(lock, [this] { return m_Stop || (!m_Paused && m_Head < m_Queue.size()); });
    if (m_Stop) return;
    stItem item;
    while (!m_Paused && Take(&item)) {
      lock.unlock();
      item.m_Job(item.m_Context, item.m_Index);
      Done(lock);
    }
  }
}
