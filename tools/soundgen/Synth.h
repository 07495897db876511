#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks for synthesised sound: oscillators, noise, filters and a buffer to mix into.
inline constexpr int kSampleRate = 44100;
inline constexpr float kTwoPi = 6.2831853f;

// A mono or stereo float buffer; voices add into it.
struct stAudio {
  int channels = 1;
  std::vector<float> samples;  // interleaved

  stAudio(int channelCount, double seconds);
  size_t Frames() const { return samples.size() / channels; }
  // Adds a sample at a frame with equal-power panning (-1 left .. 1 right; mono ignores it).
  void Add(size_t frame, float value, float pan = 0.0f);
  float Peak() const;
  void Normalize(float peak);

 private:
  float m_Pan = 0.0f, m_Left = 1.0f, m_Right = 1.0f;  // gains of the last pan used
};

float MidiToHz(float note);

// Band-limited oscillators (polyBLEP) with phase in cycles.
class COscillator {
 public:
  enum class EShape { Sine, Saw, Square, Triangle };
  explicit COscillator(EShape shape, float phase = 0.0f) : m_Shape(shape), m_Phase(phase) {}
  float Next(float hz);

 private:
  EShape m_Shape;
  float m_Phase;
};

// Deterministic white noise in -1..1.
class CNoise {
 public:
  explicit CNoise(uint32_t seed = 1) : m_State(seed * 747796405u + 2891336453u) {}
  float Next();
  float Uniform() { return (Next() + 1.0f) * 0.5f; }

 private:
  uint32_t m_State;
};

// RBJ biquad; coefficients may change per sample for sweeps.
class CBiquad {
 public:
  enum class EType { LowPass, HighPass, BandPass };
  explicit CBiquad(EType type) : m_Type(type) {}
  void Set(float hz, float q);
  float Process(float x);

 private:
  EType m_Type;
  float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
  float m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

// Exponential decay envelope with a linear attack: 0 -> 1 over attack, then e^-t/decay.
float Envelope(float t, float attack, float decay);
// Attack, hold at sustain until release starts, then a linear release.
float Gate(float t, float attack, float length, float release);
float SoftClip(float x);

// Feedback delay for echoes (one per channel).
class CDelay {
 public:
  CDelay(float seconds, float feedback, float mix);
  float Process(float x);

 private:
  std::vector<float> m_Line;
  size_t m_Pos = 0;
  float m_Feedback;
  float m_Mix;
};

// Small Schroeder reverb for a sense of space.
class CReverb {
 public:
  explicit CReverb(float size, float mix, int variant = 0);
  float Process(float x);

 private:
  struct stComb {
    std::vector<float> line;
    size_t pos = 0;
    float feedback;
    float damp = 0;
  };
  struct stAllPass {
    std::vector<float> line;
    size_t pos = 0;
  };
  std::vector<stComb> m_Combs;
  std::vector<stAllPass> m_AllPasses;
  float m_Mix;
};
