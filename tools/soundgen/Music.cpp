/*
 * Renders two complete 16-bar stereo themes in code. Small voice functions add drums, plucks,
 * pads, leads and guitar at given times into a buffer, and each theme loops over its bars to place
 * them. Parts that need shared effects go to separate stems, which MixStem runs through one effect
 * per channel and adds to the main mix. Finish comes last, because it clips, levels and fades the
 * whole sum.
 */
#include "tools/soundgen/Music.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kDt = 1.0f / kSampleRate;
constexpr float kMusicPeak = 0.8f;

// Truncates to a whole frame. The result is unsigned, so times must not be negative.
size_t FrameAt(float seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// ---- drums shared by both themes ----

void Kick(stAudio& out, float at, float gain, float punch = 1.0f) {
  float phase = 0;
  for (size_t i = 0; i < FrameAt(0.35f); ++i) {
    float t = i * kDt;
    // With punch 1 the drum drops from 158 to 48 Hz within a few hundredths of a second; a punch
    // of 0.7 starts it at 125 Hz instead.
    float hz = 48 + 110 * punch * std::exp(-t / 0.03f);
    phase += hz * kDt;
    float v = std::sin(kTwoPi * phase) * Envelope(t, 0.001f, 0.16f);
    // A constant offset during the first 3 ms adds a click to the attack.
    v += (t < 0.003f ? 0.5f : 0.0f) * punch;
    out.Add(FrameAt(at) + i, SoftClip(v * 1.5f) * gain);
  }
}

// The filter is taken by value, so each hit works on its own copy and cannot pass its state on to
// the next one.
void Noise(stAudio& out, float at, float seconds, float gain, float pan, CBiquad filter, float decay, uint32_t seed) {
  CNoise n(seed);
  for (size_t i = 0; i < FrameAt(seconds); ++i) {
    float t = i * kDt;
    out.Add(FrameAt(at) + i, filter.Process(n.Next()) * Envelope(t, 0.0005f, decay) * gain, pan);
  }
}

CBiquad Filter(CBiquad::EType type, float hz, float q) {
  CBiquad f(type);
  f.Set(hz, q);
  return f;
}

// Mixes a short tone falling from 240 to 180 Hz with a longer band of noise, both starting at the
// same frame.
void Snare(stAudio& out, float at, float gain, uint32_t seed) {
  float phase = 0;
  for (size_t i = 0; i < FrameAt(0.12f); ++i) {
    float t = i * kDt;
    phase += (180 + 60 * std::exp(-t / 0.01f)) * kDt;
    out.Add(FrameAt(at) + i, std::sin(kTwoPi * phase) * Envelope(t, 0.001f, 0.04f) * gain * 0.8f);
  }
  Noise(out, at, 0.3f, gain * 0.9f, 0.05f, Filter(CBiquad::EType::BandPass, 2500, 0.6f), 0.09f, seed);
}

void Clap(stAudio& out, float at, float gain, uint32_t seed) {
  // Three short bursts 11 ms apart imitate several hands, and the longer tail follows at 33 ms.
  // Each burst gets a different seed so that they are not copies of one another.
  for (int k = 0; k < 3; ++k) Noise(out, at + k * 0.011f, 0.03f, gain * 0.6f, 0.0f, Filter(CBiquad::EType::BandPass, 1300, 1.2f), 0.008f, seed + k);
  Noise(out, at + 0.033f, 0.3f, gain, 0.0f, Filter(CBiquad::EType::BandPass, 1300, 1.0f), 0.09f, seed + 9);
}

void Hat(stAudio& out, float at, float gain, float decay, float pan, uint32_t seed) {
  // The rendered length follows the decay, so a decay of 0.05 gives 0.25 s and a short tick costs
  // little to render.
  Noise(out, at, decay * 5, gain, pan, Filter(CBiquad::EType::HighPass, 8000, 0.8f), decay, seed);
}

void Crash(stAudio& out, float at, float gain, uint32_t seed) {
  Noise(out, at, 1.6f, gain, -0.3f, Filter(CBiquad::EType::HighPass, 4500, 0.6f), 0.5f, seed);
  Noise(out, at, 1.6f, gain * 0.7f, 0.3f, Filter(CBiquad::EType::BandPass, 6800, 2.0f), 0.4f, seed + 1);
}

// ---- melodic voices ----

struct stNote {
  float start;  // seconds
  float length;
  float midi;
};

// A plucked saw whose filter closes quickly.
void Pluck(stAudio& out, const stNote& n, float gain, float pan, CDelay* delay = nullptr) {
  COscillator a(COscillator::EShape::Saw), b(COscillator::EShape::Saw, 0.37f);
  CBiquad low(CBiquad::EType::LowPass);
  float hz = MidiToHz(n.midi);
  for (size_t i = 0; i < FrameAt(n.length + 0.05f); ++i) {
    float t = i * kDt;
    // The cutoff moves from 5000 towards 500 Hz, and recomputing it every 16 frames is fine enough
    // while saving most of the exp and filter setup work.
    if (i % 16 == 0) low.Set(500 + 4500 * std::exp(-t / 0.06f), 1.4f);
    // The second saw is 0.6 % sharp, so the pair beats slowly and sounds thicker than a single
    // oscillator.
    float v = low.Process(a.Next(hz) + b.Next(hz * 1.006f)) * Envelope(t, 0.002f, 0.18f) * gain;
    out.Add(FrameAt(n.start) + i, v, pan);
  }
  (void)delay;
}

// Detuned saws (a "supersaw") for pads.
void Pad(stAudio& out, const stNote& n, float gain) {
  const int voices = 5;
  // Offsets are in semitones: 0.12 becomes a ratio of 2^(0.12 / 12), about 1.007.
  const float detune[voices] = {-0.12f, -0.05f, 0.0f, 0.05f, 0.12f};
  std::vector<COscillator> osc;
  float ratio[voices];
  for (int v = 0; v < voices; ++v) {
    osc.emplace_back(COscillator::EShape::Saw, 0.13f * v);
    ratio[v] = std::pow(2.0f, detune[v] / 12.0f);
  }
  // A filter remembers earlier samples, so left and right need one each; sharing one would mix the
  // channels.
  CBiquad lowL(CBiquad::EType::LowPass), lowR(CBiquad::EType::LowPass);
  lowL.Set(2400, 0.7f);
  lowR.Set(2400, 0.7f);
  float hz = MidiToHz(n.midi);
  for (size_t i = 0; i < FrameAt(n.length + 0.4f); ++i) {
    float t = i * kDt;
    float env = Gate(t, 0.25f, n.length, 0.4f);
    float left = 0, right = 0;
    for (int v = 0; v < voices; ++v) {
      float s = osc[v].Next(hz * ratio[v]);
      // Spreads the five saws from -1 to 1, so their left weights are 1, 0.75, 0.5, 0.25 and 0,
      // with the right weights mirrored.
      float pan = (v - 2) / 2.0f;
      left += s * (1.0f - pan) * 0.5f;
      right += s * (1.0f + pan) * 0.5f;
    }
    size_t f = FrameAt(n.start) + i;
    // The samples are written directly below, so this check is what keeps a release tail inside
    // the buffer. The indexing also requires a stereo buffer.
    if (f >= out.Frames()) break;
    out.samples[f * 2] += lowL.Process(left) * env * gain;
    out.samples[f * 2 + 1] += lowR.Process(right) * env * gain;
  }
}

void Lead(stAudio& out, const stNote& n, float gain, float drive, float pan) {
  COscillator a(COscillator::EShape::Saw), b(COscillator::EShape::Square, 0.2f);
  CBiquad low(CBiquad::EType::LowPass);
  // Harder driven leads get a brighter filter: a drive of 3.0 uses 3200 Hz and 1.2 uses 2600 Hz.
  low.Set(drive > 1.5f ? 3200 : 2600, 0.9f);
  float hz = MidiToHz(n.midi);
  for (size_t i = 0; i < FrameAt(n.length + 0.08f); ++i) {
    float t = i * kDt;
    // Vibrato of 0.6 % at 5.5 Hz grows over the first 0.3 s, so a note starts steady and short
    // ones hardly waver.
    float vib = 1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t / 0.3f);
    float raw = a.Next(hz * vib) * 0.6f + b.Next(hz * vib * 0.5f) * 0.3f;
    // The low-pass comes after the clipping to tame the harsh overtones that clipping adds.
    float v = low.Process(SoftClip(raw * drive)) * Gate(t, 0.01f, n.length, 0.08f) * gain;
    out.Add(FrameAt(n.start) + i, v, pan);
  }
}

// Applies an effect chain per channel to a stem and mixes it into the output.
template <typename Fx>
void MixStem(stAudio& out, const stAudio& stem, float gain, Fx makeFx) {
  // makeFx receives 0 for left and 1 for right, which lets the two sides differ. Both buffers must
  // be stereo and the stem at least as long as the output; echoes past the end are cut off.
  auto fxL = makeFx(0), fxR = makeFx(1);
  for (size_t f = 0; f < out.Frames(); ++f) {
    out.samples[f * 2] += fxL.Process(stem.samples[f * 2]) * gain;
    out.samples[f * 2 + 1] += fxR.Process(stem.samples[f * 2 + 1]) * gain;
  }
}

void Finish(stAudio& out) {
  // gentle bus compression by soft clipping, then a level that leaves headroom
  for (float& s : out.samples) s = SoftClip(s * 1.1f);
  out.Normalize(kMusicPeak);
  // Fades both ends over 20 ms, after leveling, so the track starts and stops at zero. It expects
  // stereo and a buffer at least this long.
  size_t fade = FrameAt(0.02f);
  for (size_t i = 0; i < fade; ++i) {
    float k = static_cast<float>(i) / fade;
    for (int c = 0; c < 2; ++c) {
      out.samples[i * 2 + c] *= k;
      out.samples[(out.Frames() - 1 - i) * 2 + c] *= k;
    }
  }
}

}  // namespace

// At 136 bpm a beat lasts about 0.44 s and the 16 bars about 28.2 s. Drums and bass go dry into
// the main buffer, while pads and arpeggio have their own stems for ducking, reverb and delay.
stAudio MenuTheme() {
  const float bpm = 136, beat = 60.0f / bpm, bar = beat * 4, sixteenth = beat / 4;
  const int bars = 16;
  stAudio out(2, bar * bars), pads(2, bar * bars), plucks(2, bar * bars);
  // Am, F, C, G, two bars each
  const int roots[4] = {57, 53, 48, 55};
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  for (int b = 0; b < bars; ++b) {
    int c = (b / 2) % 4;
    float barStart = b * bar;
    // One pad chord covers both bars of its harmony, so it is placed on even bars only. It is held
    // 0.2 s short of two bars, and its 0.4 s release then overlaps the next chord.
    if (b % 2 == 0) {
      for (int note : chords[c]) Pad(pads, {barStart, bar * 2 - 0.2f, static_cast<float>(note)}, 0.06f);
    }
    bool breakdown = b == bars - 1;
    for (int q = 0; q < 4; ++q) {
      float t = barStart + q * beat;
      // The last bar drops its final two kicks, leaving a gap before the end.
      if (!(breakdown && q >= 2)) Kick(out, t, 0.55f);
      // b * 4 + q runs from 0 to 63, so with bases of 100, 300 and 500 no two hats share a noise
      // seed.
      Hat(out, t + beat / 2, 0.16f, 0.05f, 0.2f, 100 + b * 4 + q);
      Hat(out, t + sixteenth, 0.05f, 0.015f, -0.3f, 300 + b * 4 + q);
      Hat(out, t + 3 * sixteenth, 0.05f, 0.015f, -0.3f, 500 + b * 4 + q);
      if (b >= 2 && (q == 1 || q == 3)) Clap(out, t, 0.22f, 700 + b * 4 + q);
      // The bass skips s = 0, where the kick falls, and plays the other three sixteenths two
      // octaves below the root.
      for (int s = 1; s < 4; ++s) Pluck(out, {t + s * sixteenth, sixteenth * 0.9f, static_cast<float>(roots[c] - 24)}, 0.2f, 0.0f);
    }
    // arpeggio over the chord, sixteenth notes
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
    for (int s = 0; s < 16; ++s) {
      int step = pattern[s % 8];
      // Steps 0 to 2 are chord tones an octave up, and step 3 is the root two octaves up. The
      // chord 48, 52, 55 therefore gives 60, 64, 67 and 72.
      int note = step < 3 ? chords[c][step] + 12 : chords[c][0] + 24;
      Pluck(plucks, {barStart + s * sixteenth, sixteenth, static_cast<float>(note)}, 0.09f, s % 2 ? 0.4f : -0.4f);
    }
  }
  // a lead over the second half
  const stNote melody[] = {{0, 4, 76}, {4, 4, 72}, {8, 4, 77}, {12, 4, 76}, {16, 4, 79}, {20, 4, 76}, {24, 6, 74}, {30, 2, 71}};
  // Melody times count beats from bar 8 and fill the remaining 32. The lead is drawn into the pad
  // stem, so it gets the same ducking and reverb.
  for (const stNote& n : melody) Lead(pads, {bar * 8 + n.start * beat, n.length * beat - 0.05f, n.midi}, 0.07f, 1.2f, 0.1f);
  // sidechain: pads duck under every kick
  for (size_t f = 0; f < pads.Frames(); ++f) {
    float t = f * kDt;
    float since = std::fmod(t, beat);
    // The gain is 0.35 on the beat, about 0.76 after 0.11 s and nearly 1 before the next beat. It
    // follows the clock rather than the kicks, so it also dips where the last bar has none.
    float duck = 1.0f - 0.65f * std::exp(-since / 0.11f);
    pads.samples[f * 2] *= duck;
    pads.samples[f * 2 + 1] *= duck;
  }
  // Reverb is added after the ducking, so its tails keep ringing through the dips.
  MixStem(out, pads, 1.0f, [](int ch) { return CReverb(1.0f, 0.35f, ch); });
  // Echoes come after half a beat on the left and three quarters on the right, so the repeats
  // alternate between the sides.
  MixStem(out, plucks, 1.0f, [beat](int ch) { return CDelay(beat * (ch ? 0.75f : 0.5f), 0.35f, 0.4f); });
  Finish(out);
  return out;
}

namespace {

struct stRiffHit {
  float start;
  float length;
  int root;
  bool open;
};

// A rhythm guitar: the chord of each hit through one continuous amp chain.
void Guitar(stAudio& out, const std::vector<stRiffHit>& hits, float pan, float detune, float gain) {
  // One set of filters serves the whole track, and all of them run on every frame, silent ones
  // included, so their state stays continuous when hits switch between open and muted.
  CBiquad cab(CBiquad::EType::LowPass), mute(CBiquad::EType::LowPass), high(CBiquad::EType::HighPass);
  cab.Set(3800, 0.8f);
  mute.Set(900, 0.7f);
  high.Set(90, 0.7f);
  std::vector<COscillator> osc;
  for (int i = 0; i < 6; ++i) osc.emplace_back(COscillator::EShape::Saw, 0.17f * i);
  // Hits must be sorted by start time, because this index only moves forward. A newer hit replaces
  // the current one, so hits never overlap.
  size_t next = 0;
  const stRiffHit* current = nullptr;
  for (size_t f = 0; f < out.Frames(); ++f) {
    float t = f * kDt;
    while (next < hits.size() && hits[next].start <= t) current = &hits[next++];
    float raw = 0;
    bool open = false;
    if (current) {
      float local = t - current->start;
      open = current->open;
      // Open hits are held for their length and released, while muted ones decay quickly and are
      // cut at their length.
      float env = open ? Gate(local, 0.003f, current->length, 0.05f) : Envelope(local, 0.002f, 0.07f) * (local < current->length ? 1.0f : 0.0f);
      if (env > 0) {
        const int intervals[3] = {0, 7, 12};
        // Open chords use root, fifth and octave; muted ones drop the octave. Each note takes two
        // oscillators, detuned up and down by the same fraction.
        for (int v = 0; v < (open ? 3 : 2); ++v) {
          float hz = MidiToHz(static_cast<float>(current->root + intervals[v]));
          raw += osc[v * 2].Next(hz * (1.0f + detune)) + osc[v * 2 + 1].Next(hz * (1.0f - detune));
        }
        raw *= env;
      }
    }
    // The summed chord is distorted as a whole, so its notes interact as they would in one
    // amplifier.
    float driven = SoftClip(raw * 7.0f);
    float toned = cab.Process(high.Process(driven));
    float muted = mute.Process(driven);
    out.Add(f, (open ? toned : muted * 1.3f) * gain, pan);
  }
}

}  // namespace

// At 150 bpm a beat is 0.4 s, a step 0.1 s and the 16 bars 25.6 s.
stAudio MetalTheme() {
  const float bpm = 150, beat = 60.0f / bpm, bar = beat * 4, step = beat / 4;
  const int bars = 16;
  stAudio out(2, bar * bars), leads(2, bar * bars);
  const int roots[bars] = {40, 40, 43, 45, 40, 40, 48, 47, 40, 40, 43, 45, 40, 40, 48, 47};
  // One character per sixteenth: x is a muted hit, o an open chord and - starts nothing.
  const char* riff = "x-xx-xx-x-xxo-o-";
  std::vector<stRiffHit> hits;
  for (int b = 0; b < bars; ++b) {
    bool last = b % 4 == 3;
    for (int s = 0; s < 16; ++s) {
      float t = b * bar + s * step;
      // Every fourth bar replaces the second half of the riff with one open chord at step 8, held
      // for 0.78 s.
      char c = last && s >= 8 ? "o-------"[s - 8] : riff[s];
      if (c == '-') continue;
      // Open chords in ordinary bars sit three semitones above the bar's root, so 40 becomes 43;
      // the held chord of a fourth bar uses the root itself.
      int root = c == 'o' && !last ? roots[b] + 3 : roots[b];
      float length = c == 'o' ? (last ? step * 8 - 0.02f : step * 2 - 0.01f) : step * 0.9f;
      // Muted hits stay on 40 whatever the bar's root, so only the open chords follow the harmony.
      hits.push_back({t, length, c == 'o' ? root : 40, c == 'o'});
      // bass doubles the guitar an octave down
      Pluck(out, {t, length, static_cast<float>((c == 'o' ? root : 40) - 12)}, 0.22f, 0.0f);
    }
    // drums
    if (b % 4 == 0) Crash(out, b * bar, 0.2f, 900 + b);
    for (int s = 0; s < 16; ++s) {
      float t = b * bar + s * step;
      bool doubleKick = last;
      // Kicks fall on every eighth, doubled to every sixteenth in each fourth bar.
      if (doubleKick || s % 2 == 0) Kick(out, t, 0.45f, 0.7f);
      if (s == 4 || s == 12 || (last && s == 14)) Snare(out, t, 0.42f, 1000 + b * 16 + s);
      if (s % 2 == 0) Hat(out, t, s % 4 == 0 ? 0.12f : 0.07f, 0.03f, 0.35f, 2000 + b * 16 + s);
    }
  }
  Guitar(out, hits, -0.75f, 0.004f, 0.16f);
  std::vector<stRiffHit> late = hits;
  // Playing the riff again 4 ms late, with other detuning and on the opposite side, sounds like a
  // second guitarist and widens the mix. Shifting all hits equally keeps them in the order Guitar
  // needs.
  for (stRiffHit& h : late) h.start += 0.004f;
  Guitar(out, late, 0.75f, 0.006f, 0.16f);
  // lead over the second half (steps of a sixteenth)
  const stNote melody[] = {{0, 4, 76},   {4, 4, 79},   {8, 6, 81},   {14, 2, 79},  {16, 8, 83},  {24, 4, 81},
                           {28, 4, 79},  {32, 4, 79},  {36, 4, 81},  {40, 6, 84},  {46, 2, 83},  {48, 16, 81},
                           {64, 4, 88},  {68, 4, 86},  {72, 4, 83},  {76, 4, 81},  {80, 8, 83},  {88, 8, 79},
                           {96, 4, 84},  {100, 4, 83}, {104, 4, 81}, {108, 4, 79}, {112, 16, 76}};
  // Here melody times count sixteenths, and 128 of them fill bars 8 to 15.
  for (const stNote& n : melody) Lead(leads, {bar * 8 + n.start * step, n.length * step - 0.02f, n.midi}, 0.09f, 3.0f, 0.15f);
  MixStem(out, leads, 1.0f, [beat](int ch) { return CDelay(beat * (ch ? 0.75f : 0.5f), 0.3f, 0.3f); });
  Finish(out);
  return out;
}
