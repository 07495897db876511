/*
 * Serves ticks and sleeps from the monotonic clock or from a fake counter, as g_FakeClock says.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace {
bool g_FakeClock = false;
uint32_t g_FakeNow = 0;
}

uint32_t GetTickCount() {
  if (g_FakeClock) return g_FakeNow;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Summed in 64 bits, so the cast below drops whole multiples of 2^32 ms and the tick wraps
  // evenly.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t ms) {
  if (g_FakeClock) {
    g_FakeNow += ms;
    return;
  }
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal ends nanosleep early with the time left in rem; sleeping again for that long keeps
  // the promised minimum.
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void SetFakeTickCount(uint32_t now) {
  g_FakeClock = true;
  g_FakeNow = now;
}

void AdvanceFakeTickCount(uint32_t ms) { g_FakeNow += ms; }

void UseRealTickCount() { g_FakeClock = false; }

bool IsFakeTickCount() { return g_FakeClock; }
