/*
 * Generates and shapes sound one sample at a time at kSampleRate. Oscillators and noise give raw
 * signal, envelopes and filters shape it, delay and reverb add space, and stAudio sums the results
 * into an interleaved buffer. Oscillators, filters and effects carry state between calls, so each
 * voice or channel needs its own instance, fed in time order.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

stAudio::stAudio(int channelCount, double seconds)
    : channels(channelCount), samples(static_cast<size_t>(seconds * kSampleRate) * channelCount, 0.0f) {}

// Frames past the end are dropped, so a voice's tail may overrun the buffer. Pan gains are
// recomputed only when pan changes; the 1.414 factor makes centre gain 1 on both sides, matching
// the initial cached gains.
void stAudio::Add(size_t frame, float value, float pan) {
  if (frame >= Frames()) return;
  if (channels == 1) {
    samples[frame] += value;
    return;
  }
  if (pan != m_Pan) {
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.1415927f;
    m_Pan = pan;
    m_Left = std::cos(angle) * 1.41421356f;
    m_Right = std::sin(angle) * 1.41421356f;
  }
  samples[frame * 2] += value * m_Left;
  samples[frame * 2 + 1] += value * m_Right;
}

float stAudio::Peak() const {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

void stAudio::Normalize(float peak) {
  float current = Peak();
  if (current <= 0.0f) return;
  float k = peak / current;
  for (float& s : samples) s *= k;
}

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

namespace {
// Smooths a jump within one step dt either side of the phase wrap. At t = 0 it returns -1, so the
// saw gives -1 + 1 = 0, the middle of its jump.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
}  // namespace

float COscillator::Next(float hz) {
  // Capping the step below one cycle lets a single subtraction wrap the phase.
  float dt = std::clamp(hz / kSampleRate, 0.0f, 0.49f);
  float t = m_Phase;
  float out = 0.0f;
  switch (m_Shape) {
    case EShape::Sine: out = std::sin(kTwoPi * t); break;
    case EShape::Saw: out = 2.0f * t - 1.0f - PolyBlep(t, dt); break;
    case EShape::Square:
      out = t < 0.5f ? 1.0f : -1.0f;
      out += PolyBlep(t, dt);
      // The falling edge sits at 0.5, so the phase is shifted half a cycle to reuse the wrap
      // correction.
      out -= PolyBlep(std::fmod(t + 0.5f, 1.0f), dt);
      break;
    case EShape::Triangle: out = 4.0f * std::fabs(t - 0.5f) - 1.0f; break;
  }
  m_Phase += dt;
  if (m_Phase >= 1.0f) m_Phase -= 1.0f;
  return out;
}

float CNoise::Next() {
  m_State = m_State * 1664525u + 1013904223u;
  uint32_t x = m_State ^ (m_State >> 15);
  x *= 2246822519u;
  x ^= x >> 13;
  // The low 24 bits map 0 to -1 and 16777215 to 1.
  return (x & 0xFFFFFF) / 8388607.5f - 1.0f;
}

void CBiquad::Set(float hz, float q) {
  hz = std::clamp(hz, 10.0f, kSampleRate * 0.45f);
  float w = kTwoPi * hz / kSampleRate;
  float cs = std::cos(w), alpha = std::sin(w) / (2.0f * q);
  float b0, b1, b2;
  switch (m_Type) {
    case EType::LowPass: b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2; break;
    case EType::HighPass: b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2; break;
    default: b0 = alpha, b1 = 0, b2 = -alpha; break;
  }
  float a0 = 1 + alpha;
  m_B0 = b0 / a0, m_B1 = b1 / a0, m_B2 = b2 / a0;
  // Dividing by a0 here spares Process that work. The sample history is untouched, so a sweep
  // continues without a reset.
  m_A1 = -2 * cs / a0, m_A2 = (1 - alpha) / a0;
}

float CBiquad::Process(float x) {
  float y = m_B0 * x + m_B1 * m_X1 + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
  m_X2 = m_X1, m_X1 = x, m_Y2 = m_Y1, m_Y1 = y;
  return y;
}

float Envelope(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// length counts from t = 0 and includes the attack: with length 1 and release 0.2, t = 1.1 gives
// 0.5.
float Gate(float t, float attack, float length, float release) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  if (t < length) return 1.0f;
  if (t < length + release) return 1.0f - (t - length) / release;
  return 0.0f;
}

float SoftClip(float x) { return std::tanh(x); }

// The extra sample keeps the line non-empty at zero seconds.
CDelay::CDelay(float seconds, float feedback, float mix)
    : m_Line(static_cast<size_t>(seconds * kSampleRate) + 1, 0.0f), m_Feedback(feedback), m_Mix(mix) {}

float CDelay::Process(float x) {
  float echo = m_Line[m_Pos];
  m_Line[m_Pos] = x + echo * m_Feedback;
  if (++m_Pos == m_Line.size()) m_Pos = 0;
  return x + echo * m_Mix;
}

CReverb::CReverb(float size, float mix, int variant) : m_Mix(mix) {
  static const int combs[] = {1116, 1188, 1277, 1356};
  static const int allpasses[] = {556, 441};
  for (int c : combs) {
    stComb comb;
    // variant lengthens the lines, so channels given different variants echo differently: 1116
    // becomes 1139 for variant 1 at size 1.
    comb.line.assign(static_cast<size_t>((c + variant * 23) * size), 0.0f);
    comb.feedback = 0.80f;
    m_Combs.push_back(comb);
  }
  for (int a : allpasses) m_AllPasses.push_back({std::vector<float>(static_cast<size_t>(a + variant * 11), 0.0f), 0});
}

float CReverb::Process(float x) {
  float wet = 0.0f;
  for (stComb& c : m_Combs) {
    float out = c.line[c.pos];
    // Low-passing the feedback makes high frequencies die away faster.
    c.damp = out * 0.7f + c.damp * 0.3f;
    c.line[c.pos] = x + c.damp * c.feedback;
    if (++c.pos == c.line.size()) c.pos = 0;
    wet += out;
  }
  wet *= 0.25f;
  for (stAllPass& a : m_AllPasses) {
    float buffered = a.line[a.pos];
    float out = -wet + buffered;
    a.line[a.pos] = wet + buffered * 0.5f;
    if (++a.pos == a.line.size()) a.pos = 0;
    wet = out;
  }
  return x * (1.0f - m_Mix) + wet * m_Mix;
}
