#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Threads that make the system calls of the server's sends beside the server's thread. Each
// job sends what one client holds on that client's own sockets; jobs are posted while the
// tick goes on (a client's datagrams as soon as its replication is done) or all at once (the
// flush), and Drain, which the server calls before anything else touches what jobs touch,
// returns once every posted job is done. Helpers are woken every few posts and by the drain, in
// which the caller's thread takes jobs too: helpers that are slow to wake cost nothing but
// their share.
//
// Jobs touch only the client they name; they must not log, look at the world or run
// handlers. The caller settles their outcomes afterwards on its own thread.
class CNetSendWorkers {
 public:
  using Job = void (*)(void* context, size_t index);

  // At most this many helpers, fewer on a machine with fewer cores; none on one core.
  static constexpr unsigned MAX_HELPERS = 3;
  // Posts between two wake-ups of the helpers: a wake-up is a system call.
  static constexpr unsigned POSTS_PER_WAKE = 8;

  CNetSendWorkers() = default;
  // Finishes what is posted, then stops the helpers.
  ~CNetSendWorkers();
  CNetSendWorkers(const CNetSendWorkers&) = delete;
  CNetSendWorkers& operator=(const CNetSendWorkers&) = delete;

  // Queues job(context, index) for the helpers (started at the first post); without helpers
  // it runs at once.
  void Post(Job job, void* context, size_t index);
  // Runs posted jobs on this thread too, until every one of them is done.
  void Drain();
  // job(index) for every index below count, spread over this thread and the helpers.
  template <class F>
  void Run(size_t count, F& job) {
    for (size_t i = 0; i < count; ++i)
      Post([](void* context, size_t index) { (*static_cast<F*>(context))(index); }, &job, i);
    Drain();
  }

  // Helpers running (0 before the first post, or on one core).
  size_t GetHelperCount() const { return m_Helpers.size(); }
  // Test seam: while paused, helpers take no jobs; posted jobs wait for the drain.
  void SetPaused(bool paused);

 private:
  struct stItem {
    Job m_Job;
    void* m_Context;
    size_t m_Index;
  };

  void StartHelpers();
  void HelperLoop();
  // Takes the oldest queued job; false when none is queued. Called with the lock held.
  bool Take(stItem* item);
  void Done(std::unique_lock<std::mutex>& lock);

  std::mutex m_Mutex;
  std::condition_variable m_Work;
  std::condition_variable m_Idle;
  std::vector<std::thread> m_Helpers;
  bool m_Started = false;
  bool m_Stop = false;
  bool m_Paused = false;
  // Queued jobs from m_Head on; emptied when all are taken, so it never grows past a tick's.
  std::vector<stItem> m_Queue;
  size_t m_Head = 0;
  size_t m_Unfinished = 0;     // posted and not done yet
  unsigned m_Unannounced = 0;  // posted since the last wake-up
};
