/*
 * Synthesizes a fixed set of mono sound effects and writes each one as a WAV file. Each recipe
 * sets up its oscillators, noise sources and filters, then hands Render a lambda that returns one
 * sample for a given time. Those generators carry state from sample to sample and are captured by
 * reference, so the lambda has to run exactly once per frame and in order. WriteEffects walks a
 * table that pairs file names with recipes.
 */
#include "tools/soundgen/Effects.h"

#include <cmath>
#include <functional>

#include "tools/soundgen/AudioFile.h"
#include "tools/soundgen/Synth.h"

namespace {

constexpr float kDt = 1.0f / kSampleRate;
constexpr float kEffectPeak = 0.7f;  // about -3 dBFS

using Voice = std::function<float(float t)>;

// The voice is sampled at i / kSampleRate seconds. Levels inside a recipe mainly set the balance
// between its layers and how hard SoftClip is driven, since the result is normalized after the
// fade.
stAudio Render(float seconds, const Voice& voice) {
  stAudio a(1, seconds);
  for (size_t i = 0; i < a.Frames(); ++i) a.samples[i] = voice(i * kDt);
  // a short fade at the end so nothing clicks when the sound stops
  size_t fade = std::min<size_t>(a.Frames(), kSampleRate / 100);
  // Counts backwards from the end: i = 0 scales the last sample to zero, and the gain rises to
  // nearly 1 about 10 ms earlier. The min above keeps the index in range for shorter buffers.
  for (size_t i = 0; i < fade; ++i) a.samples[a.Frames() - 1 - i] *= static_cast<float>(i) / fade;
  a.Normalize(kEffectPeak);
  return a;
}

// A sine whose pitch slides exponentially from `from` to `to` with time constant `tau`.
struct stSlide {
  float from, to, tau;
  float phase = 0;
  float Next(float t) {
    // With 95, 45 and 0.05, the pitch at 50 ms is 45 + 50 * 0.368, about 63 Hz.
    float hz = to + (from - to) * std::exp(-t / tau);
    // Phase is accumulated in cycles because the pitch changes; computing sin(hz * t) directly
    // would bend the pitch wrongly. It also means Next must be called once per frame.
    phase += hz * kDt;
    return std::sin(kTwoPi * phase);
  }
};

stAudio WallHit() {
  stSlide thump{95, 45, 0.05f};
  COscillator partials[] = {COscillator(COscillator::EShape::Sine), COscillator(COscillator::EShape::Sine),
                            COscillator(COscillator::EShape::Sine), COscillator(COscillator::EShape::Sine)};
  // The frequencies are not whole multiples of the lowest one, which sounds like struck metal
  // rather than a musical note. Higher partials die sooner and enter more quietly, with weights
  // 0.5, 0.42, 0.34 and 0.26.
  const float hz[] = {523, 1187, 1759, 2431}, decay[] = {0.22f, 0.15f, 0.10f, 0.07f};
  CNoise noise(11);
  CBiquad band(CBiquad::EType::BandPass);
  band.Set(2200, 1.5f);
  return Render(0.45f, [&](float t) {
    float metal = 0;
    for (int i = 0; i < 4; ++i) metal += partials[i].Next(hz[i]) * Envelope(t, 0.001f, decay[i]) * (0.5f - i * 0.08f);
    float hit = band.Process(noise.Next()) * Envelope(t, 0.0005f, 0.012f) * 2.0f;
    return SoftClip(thump.Next(t) * Envelope(t, 0.002f, 0.09f) * 1.2f + metal * 0.6f + hit);
  });
}

stAudio Death() {
  CNoise noise(21), crackle(22);
  CBiquad low(CBiquad::EType::LowPass), popTone(CBiquad::EType::LowPass);
  popTone.Set(2500, 0.7f);
  stSlide boom{70, 28, 0.3f};
  float popLevel = 0.0f;
  return Render(1.9f, [&](float t) {
    // The cutoff falls from 5200 Hz towards 200 Hz, so the blast starts bright and turns into a
    // dull rumble.
    low.Set(200 + 5000 * std::exp(-t / 0.25f), 0.8f);
    float body = low.Process(noise.Next()) * Envelope(t, 0.004f, 0.55f);
    float sub = boom.Next(t) * Envelope(t, 0.003f, 0.7f);
    // burning debris: sparse short crackles, fewer as the fire dies
    float rate = 60.0f * std::exp(-t / 0.5f);
    // Dividing by kSampleRate turns a rate per second into a chance per sample: about 60 crackles
    // per second at the start, about 8 per second after one second.
    if (crackle.Uniform() < rate / kSampleRate) popLevel = 0.8f + 0.6f * crackle.Uniform();
    // This decay is per sample, not per second: the level halves in about 173 samples, so its
    // duration depends on kSampleRate.
    popLevel *= 0.996f;
    float pops = popTone.Process(crackle.Next() * popLevel);
    return SoftClip((body * 1.6f + sub * 1.1f + pops) * 1.3f);
  });
}

stAudio Spawn() {
  COscillator a(COscillator::EShape::Triangle), b(COscillator::EShape::Sine), c(COscillator::EShape::Sine);
  const float bells[] = {81, 85, 88, 93};  // A5 C#6 E6 A6
  COscillator bell[4] = {COscillator(COscillator::EShape::Sine), COscillator(COscillator::EShape::Sine),
                         COscillator(COscillator::EShape::Sine), COscillator(COscillator::EShape::Sine)};
  return Render(1.1f, [&](float t) {
    // Climbs two octaves, from 220 to 880 Hz, in 0.7 s and then holds; halfway, at 0.35 s, it is
    // at 440 Hz.
    float rise = 220.0f * std::pow(4.0f, std::min(t / 0.7f, 1.0f));
    float shimmer = 1.0f + 0.01f * std::sin(kTwoPi * 7 * t);
    float sweep = (a.Next(rise * shimmer) * 0.5f + b.Next(rise * 1.5f * shimmer) * 0.3f + c.Next(rise * 2.0f) * 0.2f) *
                  Gate(t, 0.05f, 0.75f, 0.3f);
    float sparkle = 0;
    for (int i = 0; i < 4; ++i) {
      float start = 0.35f + i * 0.1f;
      // The bells enter at 0.35, 0.45, 0.55 and 0.65 s. Until then Envelope receives a negative
      // time, so it has to give silence there.
      sparkle += bell[i].Next(MidiToHz(bells[i])) * Envelope(t - start, 0.003f, 0.25f) * 0.35f;
    }
    return sweep * 0.6f + sparkle;
  });
}

stAudio MachineGun() {
  CNoise noise(31);
  CBiquad high(CBiquad::EType::HighPass), low(CBiquad::EType::LowPass);
  high.Set(900, 0.7f);
  low.Set(6000, 0.7f);
  stSlide body{220, 90, 0.02f};
  return Render(0.16f, [&](float t) {
    // The high-pass at 900 Hz and low-pass at 6000 Hz in series leave a band of noise for the
    // crack.
    float crack = low.Process(high.Process(noise.Next())) * Envelope(t, 0.0003f, 0.025f);
    return SoftClip(crack * 2.5f + body.Next(t) * Envelope(t, 0.001f, 0.035f) * 0.9f);
  });
}

stAudio MortarLaunch() {
  stSlide thoomp{190, 55, 0.07f};
  CNoise noise(41);
  CBiquad low(CBiquad::EType::LowPass);
  low.Set(700, 0.9f);
  COscillator whistle(COscillator::EShape::Sine);
  return Render(0.75f, [&](float t) {
    float air = low.Process(noise.Next()) * Envelope(t, 0.002f, 0.12f);
    // The pitch falls by 900 Hz per second; the gate's shifted time holds the whistle back until
    // 0.12 s, after the initial thump.
    float w = whistle.Next(1800 - 900 * t) * Gate(t - 0.12f, 0.1f, 0.3f, 0.2f) * 0.08f;
    return SoftClip(thoomp.Next(t) * Envelope(t, 0.002f, 0.22f) * 1.4f + air * 1.2f + w);
  });
}

stAudio PhotonZap() {
  COscillator zap(COscillator::EShape::Square), sub(COscillator::EShape::Sine);
  CBiquad low(CBiquad::EType::LowPass);
  return Render(0.38f, [&](float t) {
    // Drops from 1680 towards 180 Hz. The sine layer runs at half this value, so it stays an
    // octave below the square wave throughout.
    float hz = 180 + 1500 * std::exp(-t / 0.07f);
    low.Set(1500 + 5000 * std::exp(-t / 0.1f), 2.0f);
    float v = low.Process(zap.Next(hz)) * 0.5f + sub.Next(hz * 0.5f) * 0.5f;
    return v * Envelope(t, 0.002f, 0.11f);
  });
}

stAudio DevicePlaced() {
  CNoise noise(51);
  COscillator beepA(COscillator::EShape::Square), beepB(COscillator::EShape::Square);
  CBiquad low(CBiquad::EType::LowPass);
  low.Set(3000, 0.7f);
  return Render(0.45f, [&](float t) {
    float click = noise.Next() * Envelope(t, 0.0002f, 0.004f) * 1.5f;
    float clunk = std::sin(kTwoPi * 140 * t) * Envelope(t, 0.001f, 0.03f);
    // Two beeps a fifth apart (1320 / 880 = 1.5), the second starting 0.12 s after the first.
    float beeps = beepA.Next(880) * Gate(t - 0.12f, 0.004f, 0.06f, 0.02f) + beepB.Next(1320) * Gate(t - 0.24f, 0.004f, 0.09f, 0.04f);
    return click + clunk * 0.8f + low.Process(beeps) * 0.35f;
  });
}

stAudio EmpPulse() {
  COscillator hum(COscillator::EShape::Saw), hum2(COscillator::EShape::Saw);
  CNoise noise(61);
  CBiquad band(CBiquad::EType::BandPass), low(CBiquad::EType::LowPass);
  band.Set(3500, 2.0f);
  float sparkLevel = 0.0f;
  return Render(0.85f, [&](float t) {
    float warble = 1.0f + 0.3f * t + 0.04f * std::sin(kTwoPi * 9 * t);
    // Swings the buzz between 0.1 and 1.0 of its level 32 times a second, so it flutters without
    // going fully silent.
    float tremolo = 0.55f + 0.45f * std::sin(kTwoPi * 32 * t);
    low.Set(900 + 1500 * t, 3.0f);
    float buzz = low.Process(hum.Next(110 * warble) + hum2.Next(166 * warble)) * tremolo;
    // Starts about 25 sparks per second on average. A new spark resets the level to 1 rather than
    // adding to it, so close sparks cannot pile up.
    if (noise.Uniform() < 25.0f / kSampleRate) sparkLevel = 1.0f;
    sparkLevel *= 0.9985f;
    float sparks = band.Process(noise.Next()) * (0.15f + sparkLevel);
    return (buzz * 0.8f + sparks * 0.5f) * Gate(t, 0.03f, 0.55f, 0.27f);
  });
}

stAudio RocketLaunch() {
  CNoise noise(71), rumbleNoise(72);
  CBiquad band(CBiquad::EType::BandPass), low(CBiquad::EType::LowPass);
  low.Set(160, 0.8f);
  return Render(1.0f, [&](float t) {
    // The band rises linearly from 600 to 3000 Hz in the first 0.15 s, then decays towards 400 Hz;
    // at 0.5 s it is near 1500 Hz.
    float sweep = t < 0.15f ? 600 + 2400 * t / 0.15f : 3000 * std::exp(-(t - 0.15f) / 0.35f) + 400;
    band.Set(sweep, 1.2f);
    float whoosh = band.Process(noise.Next()) * Gate(t, 0.08f, 0.25f, 0.65f);
    float rumble = low.Process(rumbleNoise.Next()) * Envelope(t, 0.02f, 0.35f) * 3.0f;
    return SoftClip(whoosh * 2.0f + rumble);
  });
}

stAudio FragmentPop() {
  CNoise noise(81);
  CBiquad low(CBiquad::EType::LowPass);
  low.Set(2500, 0.8f);
  stSlide pop{320, 90, 0.04f};
  return Render(0.3f, [&](float t) {
    float burst = low.Process(noise.Next()) * Envelope(t, 0.001f, 0.06f);
    return SoftClip(burst * 2.0f + pop.Next(t) * Envelope(t, 0.001f, 0.08f));
  });
}

}  // namespace

bool WriteEffects(const std::string& dir) {
  struct stEffect {
    const char* file;
    stAudio (*make)();
  };
  const stEffect effects[] = {
      {"TankEnvColl.wav", WallHit},     {"PlayerDeath.wav", Death},  {"PlayerSpawn.wav", Spawn},
      {"MachineFire.wav", MachineGun},  {"Mortar.wav", MortarLaunch}, {"Cannon.wav", PhotonZap},
      {"Mine.wav", DevicePlaced},       {"EMPMine.wav", EmpPulse},   {"Missle.wav", RocketLaunch},
      {"CannonProj.wav", FragmentPop},
  };
  bool ok = true;
  // WriteWav stands to the left of && so that it runs even after an earlier failure; swapping the
  // operands would skip the remaining files.
  for (const stEffect& e : effects) ok = WriteWav(e.make(), dir + "/" + e.file) && ok;
  return ok;
}
