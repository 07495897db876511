#pragma once
#include <cstddef>
#include <cstdint>

// A peak limiter for the mixed output. The mixer adds its channels and clamps the sum to 16
// bits, so the channels are played at PRE_GAIN of their volume and the limiter brings the sum
// back up by 1 / PRE_GAIN, lowering the gain at once wherever that would pass LIMIT (a share
// of full scale) and letting it recover with a time constant of RELEASE_MS. A sound alone
// comes out as loud as it went in; many at once are held below full scale instead of clipped.
class CLimiter {
 public:
  static constexpr float PRE_GAIN = 0.25f;
  static constexpr float LIMIT = 0.98f;
  static constexpr float RELEASE_MS = 150.0f;

  CLimiter(int sampleRate, int channels);

  // Processes interleaved signed 16-bit frames in place.
  void Process(int16_t* samples, size_t count);
  float GetGain() const { return m_Gain; }

 private:
  int m_Channels;
  float m_Release;  // share of the distance to full gain kept per frame
  float m_Gain = 1.0f;
};
