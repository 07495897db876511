/*
 * Runs the server's main loop on a fixed time grid while timing it, then summarises the timings
 * and writes them out. RunTimed appends a record after every MainLoop call and returns once
 * m_Running is zero. Report sorts a copy of the durations, so the file still lists the ticks in
 * running order.
 */
#include "tools/host/TickTimes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/ServerApp.h"

namespace {

constexpr uint32_t STEP_MS = 33;

uint32_t Percentile(const std::vector<uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  // Ten values give index 5 for p 0.50 and, as 9.9 is cut down, index 9 for p 0.99. The min covers
  // p 1.0, which would land one past the end.
  const size_t at = static_cast<size_t>(p * static_cast<double>(sorted.size()));
  return sorted[std::min(sorted.size() - 1, at)];
}

}  // namespace

void RunTimed(CServerApp& server, CTickTimes& times) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point first = Clock::now();
  uint32_t due = GetTickCount();
  while (server.m_Running.load() != 0) {
    const Clock::time_point start = Clock::now();
    server.MainLoop();
    const Clock::time_point end = Clock::now();
    times.Add({static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(start - first).count()),
               static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count())});
    // The tick that ended the run is already stored; leaving here skips the wait for a step that
    // will not run.
    if (server.m_Running.load() == 0) break;
    // The library's blocking loop: 1 ms sleeps until the next step; an overrun catches up one
    // step per tick.
    due += STEP_MS;
    while (TickAfter(due, GetTickCount())) Sleep(1);
  }
}

void CTickTimes::Report(FILE* file) const {
  std::vector<uint32_t> sorted;
  sorted.reserve(m_Ticks.size());
  for (const stTick& tick : m_Ticks) sorted.push_back(tick.m_DurationUs);
  std::sort(sorted.begin(), sorted.end());
  LogPrint("Tick times: %zu ticks, p50 %u us, p99 %u us, max %u us\n", sorted.size(), Percentile(sorted, 0.50),
           Percentile(sorted, 0.99), sorted.empty() ? 0u : sorted.back());
  bool written = true;
  for (const stTick& tick : m_Ticks)
    written = std::fprintf(file, "%u %u\n", tick.m_StartMs, tick.m_DurationUs) > 0 && written;
  if (std::fclose(file) != 0 || !written) LogPrint("Unable to write all tick times!\n");
}
