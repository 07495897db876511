#include "server/net/NetSendWorkers.h"

CNetSendWorkers::~CNetSendWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stop = true;
  }
  m_Start.notify_all();
  for (std::thread& helper : m_Helpers) helper.join();
}

void CNetSendWorkers::StartHelpers() {
  m_Started = true;
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned helpers = cores > 1 ? (cores - 1 < MAX_HELPERS ? cores - 1 : MAX_HELPERS) : 0;
  for (unsigned i = 0; i < helpers; ++i) m_Helpers.emplace_back([this] { HelperLoop(); });
}

void CNetSendWorkers::RunJobs(size_t count, Job job, void* context) {
  if (count == 0) return;
  if (!m_Started) StartHelpers();
  if (m_Helpers.empty()) {
    for (size_t i = 0; i < count; ++i) job(context, i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Job = job;
    m_Context = context;
    m_Count = count;
    m_Next.store(0, std::memory_order_relaxed);
    ++m_Generation;
  }
  m_Start.notify_all();
  Work(job, context, count);
  std::unique_lock<std::mutex> lock(m_Mutex);
  // Every job is taken; those a helper took are done once it has left Work.
  m_Job = nullptr;
  m_Done.wait(lock, [this] { return m_Active == 0; });
}

void CNetSendWorkers::Work(Job job, void* context, size_t count) {
  for (size_t i = m_Next.fetch_add(1, std::memory_order_relaxed); i < count;
       i = m_Next.fetch_add(1, std::memory_order_relaxed))
    job(context, i);
}

void CNetSendWorkers::HelperLoop() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  uint64_t seen = m_Generation;
  for (;;) {
    m_Start.wait(lock, [&] { return m_Stop || m_Generation != seen; });
    if (m_Stop) return;
    seen = m_Generation;
    if (m_Job == nullptr) continue;
    const Job job = m_Job;
    void* const context = m_Context;
    const size_t count = m_Count;
    ++m_Active;
    lock.unlock();
    Work(job, context, count);
    lock.lock();
    if (--m_Active == 0) m_Done.notify_one();
  }
}
