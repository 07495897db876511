/*
 * Limits interleaved audio frame by frame. One gain, kept between calls, serves all channels of a
 * frame, so that limiting does not shift the balance between them.
 */
#include "platform/sound/Limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

CLimiter::CLimiter(int sampleRate, int channels)
    : m_Channels(std::max(1, channels)),
      m_Release(std::exp(-1000.0f / (RELEASE_MS * static_cast<float>(std::max(1, sampleRate))))) {}

void CLimiter::Process(int16_t* samples, size_t count) {
  constexpr float kMakeUp = 1.0f / PRE_GAIN;
  constexpr float kCeiling = LIMIT * 32767.0f;
  const size_t channels = static_cast<size_t>(m_Channels);
  // Takes whole frames only; samples of an incomplete last frame stay as they are.
  for (size_t frame = 0; frame + channels <= count; frame += channels) {
    int peak = 0;
    for (size_t c = 0; c < channels; ++c) peak = std::max(peak, std::abs(static_cast<int>(samples[frame + c])));
    m_Gain = 1.0f - (1.0f - m_Gain) * m_Release;
    const float loud = static_cast<float>(peak) * kMakeUp;
    // A peak of 16000 becomes 64000 after make-up, so the gain drops to about 0.50 and the peak
    // comes out near 32112.
    if (loud * m_Gain > kCeiling) m_Gain = kCeiling / loud;
    const float gain = m_Gain * kMakeUp;
    for (size_t c = 0; c < channels; ++c) {
      const float out = std::clamp(static_cast<float>(samples[frame + c]) * gain, -kCeiling, kCeiling);
      samples[frame + c] = static_cast<int16_t>(std::lround(out));
    }
  }
}
