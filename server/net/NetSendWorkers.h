#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Threads that help the server's thread run independent jobs, for the system calls of a flush:
// each job sends one client's held bytes on that client's own sockets. Run returns once every
// job is done, so nothing a job touches outlives the call, and the caller's thread works too:
// helpers that are slow to wake cost nothing but their share.
//
// Jobs touch only what their index names; they must not log, look at the world or run
// handlers. The caller settles the outcomes afterwards on its own thread.
class CNetSendWorkers {
 public:
  // At most this many helpers, fewer on a machine with fewer cores; none on one core.
  static constexpr unsigned MAX_HELPERS = 3;

  CNetSendWorkers() = default;
  ~CNetSendWorkers();
  CNetSendWorkers(const CNetSendWorkers&) = delete;
  CNetSendWorkers& operator=(const CNetSendWorkers&) = delete;

  // job(index) for every index below count, spread over this thread and the helpers (started
  // at the first call).
  template <class F>
  void Run(size_t count, F& job) {
    RunJobs(count, [](void* context, size_t index) { (*static_cast<F*>(context))(index); }, &job);
  }

  // Helpers running (0 before the first Run, or on one core).
  size_t GetHelperCount() const { return m_Helpers.size(); }

 private:
  using Job = void (*)(void* context, size_t index);

  void RunJobs(size_t count, Job job, void* context);
  void StartHelpers();
  void HelperLoop();
  // Takes jobs of the current run until none is left.
  void Work(Job job, void* context, size_t count);

  std::mutex m_Mutex;
  std::condition_variable m_Start;
  std::condition_variable m_Done;
  std::vector<std::thread> m_Helpers;
  bool m_Started = false;
  bool m_Stop = false;
  // The current run; m_Job is null between runs, so a helper waking late joins none.
  Job m_Job = nullptr;
  void* m_Context = nullptr;
  size_t m_Count = 0;
  std::atomic<size_t> m_Next{0};
  uint64_t m_Generation = 0;
  unsigned m_Active = 0;  // helpers inside Work
};
