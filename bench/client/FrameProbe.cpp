// frame_probe: an LD_PRELOAD library that times the client's frames without touching the game.
// It wraps SDL_RenderPresent and, when the program ends, writes one line per present to the
// file named by FRAME_PROBE_LOG: the CLOCK_MONOTONIC nanoseconds at which the present began and
// ended. The main loop never sleeps, so the time from one present's end to the next one's end
// is the frame's whole work (events, state, network, drawing, present). bench/client/match64.sh
// reads it.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct SDL_Renderer;

namespace {
using PresentFn = void (*)(SDL_Renderer*);

uint64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

struct stProbe {
  std::vector<uint64_t> times;  // begin, end, begin, end, ...
  PresentFn present = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  stProbe() { times.reserve(1 << 20); }
  ~stProbe() {
    const char* name = std::getenv("FRAME_PROBE_LOG");
    if (name == nullptr) return;
    if (FILE* out = std::fopen(name, "w")) {
      for (size_t i = 0; i + 1 < times.size(); i += 2)
        std::fprintf(out, "%llu %llu\n", static_cast<unsigned long long>(times[i]),
                     static_cast<unsigned long long>(times[i + 1]));
      std::fclose(out);
    }
  }
};

stProbe& Probe() {
  static stProbe probe;
  return probe;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  stProbe& probe = Probe();
  probe.times.push_back(Now());
  if (probe.present != nullptr) probe.present(renderer);
  probe.times.push_back(Now());
}
