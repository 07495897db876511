// The effects and themes at the paths the sound player opens, decodable and at a sane level.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/SoundSystem.h"
#include "tests/data/DataFiles.h"

namespace {

// The sound player's table, in its order; the paths lead from the data folder back into it.
const char* const kEffects[] = {
    "../data/sound/sfx/TankEnvColl.wav", "../data/sound/sfx/PlayerDeath.wav", "../data/sound/sfx/PlayerSpawn.wav",
    "../data/sound/sfx/MachineFire.wav", "../data/sound/sfx/Mortar.wav",      "../data/sound/sfx/Cannon.wav",
    "../data/sound/sfx/Mine.wav",        "../data/sound/sfx/EMPMine.wav",     "../data/sound/sfx/Missle.wav",
    "../data/sound/sfx/CannonProj.wav",
};
const char* const kThemes[] = {
    "../data/sound/music/metalTheme/FerroxMetal.mp3",
    "../data/sound/music/tranceTheme/MenuTheme.mp3",
};

// Levels are relative to full scale: 0 dB is a sample magnitude of 32768, and anything quieter is
// negative.
struct stLevel {
  double peakDb;
  double rmsDb;
  std::vector<int16_t> samples;
};

stLevel MeasureWav(const std::string& path) {
  // The -200 levels stay for a file that does not load, is not 16 bit, or holds pure silence, so
  // the caller's "too quiet" check then fails.
  stLevel level{-200, -200, {}};
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
    ADD_FAILURE() << path << ": " << SDL_GetError();
    return level;
  }
  EXPECT_EQ(AUDIO_S16LSB, spec.format) << path;
  EXPECT_GE(spec.freq, 22050) << path;
  if (spec.format == AUDIO_S16LSB) {
    level.samples.resize(length / 2);
    SDL_memcpy(level.samples.data(), buffer, level.samples.size() * 2);
    double peak = 0, sum = 0;
    for (int16_t s : level.samples) {
      // std::abs works on int here, so even -32768 has a magnitude, and it maps to exactly 1.0.
      double v = std::abs(s) / 32768.0;
      peak = std::max(peak, v);
      sum += v * v;
    }
    if (!level.samples.empty() && peak > 0) {
      // A peak of half scale gives 20 * log10(0.5), about -6 dB, inside the accepted -9 to -0.5.
      // The guard above keeps zero out of the logarithm.
      level.peakDb = 20 * std::log10(peak);
      // The mean is already of squares, so the factor is 10 where the peak needs 20.
      level.rmsDb = 10 * std::log10(sum / level.samples.size());
    }
  }
  // The samples were copied out above, so SDL's buffer can go.
  SDL_FreeWAV(buffer);
  return level;
}

TEST(SoundEffects, AreDistinctPcmWavesAtASaneLevel) {
  std::vector<std::vector<int16_t>> seen;
  for (const char* effect : kEffects) {
    SCOPED_TRACE(effect);
    ASSERT_TRUE(FileExists(effect));
    stLevel level = MeasureWav(DataPath(effect));
    EXPECT_LT(level.peakDb, -0.5) << "clips";
    EXPECT_GT(level.peakDb, -9.0) << "too quiet";
    EXPECT_GT(level.rmsDb, -30.0) << "mostly silence";
    // Compared with every earlier effect, so a file copied under a second name is caught.
    for (const auto& other : seen) EXPECT_NE(other, level.samples);
    seen.push_back(level.samples);
  }
}

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sound.Init(16)); }
  CSoundSystem sound;
};

TEST_F(SoundFiles, EffectsLoadAsShortSounds) {
  for (const char* effect : kEffects) {
    CSound* s = sound.CreateSound(DataPath(effect).c_str());
    ASSERT_NE(nullptr, s) << effect;
    EXPECT_GE(s->GetLengthMs(), 80u) << effect;
    EXPECT_LE(s->GetLengthMs(), 3000u) << effect;
  }
}

TEST_F(SoundFiles, ThemesAreMp3LoopsLongEnoughNotToGrate) {
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    std::vector<uint8_t> bytes = ReadBytes(theme);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(0xFF, bytes[0]);  // an MPEG audio frame header, no tag in front
    // A frame header opens with eleven set bits: all of the first byte and the top three of the
    // second. The low five bits vary with the encoding and are masked off.
    EXPECT_EQ(0xE0, bytes[1] & 0xE0);
    CSound* s = sound.CreateSound(DataPath(theme).c_str());
    ASSERT_NE(nullptr, s);
    EXPECT_GE(s->GetLengthMs(), 20000u);
    EXPECT_LE(s->GetLengthMs(), 120000u);
  }
  // Guards against one theme being shipped under both names.
  EXPECT_NE(ReadBytes(kThemes[0]), ReadBytes(kThemes[1]));
}

}  // namespace
