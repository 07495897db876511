#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

class CServerApp;

// The host's own record of how long each server tick took, kept outside the library.
class CTickTimes {
 public:
  struct stTick {
    uint32_t m_StartMs;     // since the first tick began
    uint32_t m_DurationUs;
  };

  void Add(const stTick& tick) { m_Ticks.push_back(tick); }
  const std::vector<stTick>& GetTicks() const { return m_Ticks; }
  // Prints "Tick times: N ticks, p50 X us, p99 Y us, max Z us" and writes one line per tick,
  // "START_MS DURATION_US", to the file, which it closes (a line says so when the file cannot
  // be written).
  void Report(FILE* file) const;

 private:
  std::vector<stTick> m_Ticks;
};

// CServerApp::Do with every MainLoop timed: ticks on the same 33 ms grid until Quit.
void RunTimed(CServerApp& server, CTickTimes& times);
