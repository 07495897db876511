// The share of samples at full scale in the mixed output (the mixer's post-mix hook): ten
// seconds of a scripted heavy fight next to the player, with the game theme, and ten seconds
// of the menu theme. Real time on the dummy audio driver. Run: build/bench/sound_mix_bench.
//
// The fight, per second (all within full-volume distance): 20 machine-gun bullets (two ships
// firing every 100 ms), 5 photons, 2 cannons, 1 cannon projectile, 3 missiles, 1 mortar, a mine
// every 2 s and an EMP mine every 3 s, 3 wall hits, 8 hits taken, a respawn every 3 s. Times
// are drawn from a fixed seed, so every run plays the same script.
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/AudioPlayer.h"
#include "client/ClientGlobals.h"
#include "core/EventDispatcher.h"
#include "core/GameEvent.h"
#include "platform/Clock.h"

namespace {

constexpr uint32_t kScriptMs = 10000;

std::atomic<uint64_t> g_Samples{0};
std::atomic<uint64_t> g_Clipped{0};
std::atomic<double> g_SumSquares{0.0};

void CountClipped(void*, Uint8* stream, int length) {
  const auto* samples = reinterpret_cast<const int16_t*>(stream);
  const int count = length / 2;
  uint64_t clipped = 0;
  double squares = 0.0;
  for (int i = 0; i < count; ++i) {
    clipped += samples[i] == INT16_MAX || samples[i] == INT16_MIN;
    squares += static_cast<double>(samples[i]) * samples[i];
  }
  g_Samples += static_cast<uint64_t>(count);
  g_Clipped += clipped;
  g_SumSquares = g_SumSquares + squares;
}

struct stScripted {
  uint32_t m_At;
  uint16_t m_Type;
  uint32_t m_B;
};

// Events at a rate per second, spread over the script with a fixed generator.
void AddEvents(std::vector<stScripted>& script, uint32_t& seed, double perSecond, uint16_t type, uint32_t b) {
  const int count = static_cast<int>(perSecond * kScriptMs / 1000.0);
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    script.push_back({(seed >> 8) % kScriptMs, type, b});
  }
}

std::vector<stScripted> HeavyFight() {
  std::vector<stScripted> script;
  uint32_t seed = 12;
  AddEvents(script, seed, 20, 6, 4);    // bullets
  AddEvents(script, seed, 5, 6, 20);    // photons
  AddEvents(script, seed, 2, 6, 3);     // cannons
  AddEvents(script, seed, 1, 6, 21);    // cannon projectiles
  AddEvents(script, seed, 3, 6, 7);     // missiles
  AddEvents(script, seed, 1, 6, 5);     // mortars
  AddEvents(script, seed, 0.5, 6, 8);   // mines
  AddEvents(script, seed, 0.34, 6, 10); // EMP mines
  AddEvents(script, seed, 3, 1, 0);     // wall hits
  AddEvents(script, seed, 8, 2, 0);     // hits taken
  AddEvents(script, seed, 0.34, 4, 0);  // respawns
  std::sort(script.begin(), script.end(), [](const stScripted& a, const stScripted& b) { return a.m_At < b.m_At; });
  return script;
}

struct stMixResult {
  double m_ClippedPercent = -1.0;
  double m_RmsDbfs = 0.0;  // loudness of the mix, dB below full scale
  double m_MinMixGain = 1.0;
  double m_MeanMixGain = 1.0;
};

// Plays the script (none: the menu theme alone) and measures the mixed output.
stMixResult Play(const std::vector<stScripted>& script, bool game) {
  CEventDispatcher bus;
  g_pEventDispatcher = &bus;
  CAudioPlayer player;
  if (!player.Init()) return {};
  Mix_SetPostMix(CountClipped, nullptr);
  if (game) bus.Dispatch(stGameEvent(5, 0, 22));
  usleep(300000);  // the game theme starts
  g_Samples = 0;
  g_Clipped = 0;
  g_SumSquares = 0.0;
  const uint32_t start = GetTickCount();
  size_t next = 0;
  double minGain = 1.0, gainSum = 0.0;
  int passes = 0;
  for (uint32_t now = 0; now < kScriptMs; now = GetTickCount() - start) {
    for (; next < script.size() && script[next].m_At <= now; ++next) {
      stGameEvent event(script[next].m_Type, 0, script[next].m_B);
      const int32_t amount = 20;
      if (event.GetType() == 2) event.SetData(&amount, sizeof(amount));
      bus.Dispatch(event);
    }
    player.Update();
    const double gain = player.GetSoundSystem().GetMixGain();
    minGain = std::min(minGain, gain);
    gainSum += gain;
    ++passes;
    usleep(2000);
  }
  Mix_SetPostMix(nullptr, nullptr);
  const uint64_t samples = g_Samples;
  g_pEventDispatcher = nullptr;
  stMixResult result;
  if (samples == 0) return result;
  result.m_ClippedPercent = 100.0 * static_cast<double>(g_Clipped.load()) / static_cast<double>(samples);
  result.m_RmsDbfs = 10.0 * std::log10(g_SumSquares.load() / static_cast<double>(samples) / (32768.0 * 32768.0));
  result.m_MinMixGain = minGain;
  result.m_MeanMixGain = passes > 0 ? gainSum / passes : 1.0;
  return result;
}

void Run(benchmark::State& state, bool game) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (chdir(BRAWL_DATA_DIR) != 0) {
    state.SkipWithError("no data directory");
    return;
  }
  const std::vector<stScripted> script = game ? HeavyFight() : std::vector<stScripted>();
  stMixResult result;
  for (auto _ : state) result = Play(script, game);
  if (result.m_ClippedPercent < 0.0) state.SkipWithError("no audio output");
  state.counters["clipped_pct"] = result.m_ClippedPercent;
  state.counters["rms_dbfs"] = result.m_RmsDbfs;
  state.counters["min_mix_gain"] = result.m_MinMixGain;
  state.counters["mean_mix_gain"] = result.m_MeanMixGain;
  state.counters["events"] = static_cast<double>(script.size());
}

void BM_HeavyFightClipping(benchmark::State& state) { Run(state, true); }
void BM_MenuThemeClipping(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_HeavyFightClipping)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MenuThemeClipping)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
