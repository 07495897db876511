/*
 * Plays generated sounds through the sound system and runs its limiter on plain sample arrays.
 * Tone makes the samples, WriteWav and WriteMp3 put them in a temporary directory, and CreateSound
 * loads them back, so the tests need no sound files of their own. A play fills an stSoundChannel
 * handle, which the later calls for volume, pause, position and stop take. Tests of positions and
 * gain recovery set a fake clock first and move it by hand, and the fixture's teardown puts the
 * real one back.
 */
#include "platform/sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/TempDir.h"

#ifdef BRAWL_HAVE_LAME
#include <lame/lame.h>
#endif

namespace {

constexpr int kRate = 22050;

// Multiplies before dividing so that whole numbers suffice: 500 ms gives 22050 * 500 / 1000 =
// 11025 samples, and 250 ms gives 5512, the half sample cut off. The amplitude must stay within
// the 16-bit range, as the cast does not clamp.
std::vector<int16_t> Tone(int ms, double hz, double amplitude = 8000) {
  std::vector<int16_t> pcm(static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / kRate));
  return pcm;
}

// Writes the low byte first whatever the host's byte order: 22050 is 0x5622, so four bytes come
// out as 22 56 00 00 in hex.
void PutLE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 16-bit mono PCM.
void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  out << "RIFF";
  // The RIFF size leaves out the first eight bytes of the file, so it is 36 bytes of remaining
  // header plus the data: 22086 for 500 ms, whose 11025 samples take 22050 bytes.
  PutLE(out, 36 + dataBytes, 4);
  out << "WAVEfmt ";
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, kRate, 4);
  PutLE(out, kRate * 2, 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  out << "data";
  PutLE(out, dataBytes, 4);
  for (int16_t sample : pcm) PutLE(out, static_cast<uint16_t>(sample), 2);
}

#ifdef BRAWL_HAVE_LAME
bool WriteMp3(const std::string& path, std::vector<int16_t> pcm) {
  lame_t lame = lame_init();
  if (lame == nullptr) return false;
  lame_set_in_samplerate(lame, kRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_quality(lame, 7);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  // LAME's worst case for one encode call is 1.25 times the samples plus 7200 bytes; the second
  // 7200 is room for the flush. One second at 22050 Hz gives 27562 + 14400 = 41962 bytes.
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
  int size = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                                static_cast<int>(mp3.size()));
  if (size >= 0) {
    // The encoder keeps back samples for its last frames, so the flush must append them after the
    // bytes already written; a negative result there spoils the whole file.
    const int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
    size = tail < 0 ? -1 : size + tail;
  }
  lame_close(lame);
  if (size <= 0) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(mp3.data()), size);
  return static_cast<bool>(out);
}
#endif

class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Dir.Ok());
    ASSERT_TRUE(m_System.Init(100));
    WriteWav(m_Dir.File("a.wav"), Tone(500, 440));
    WriteWav(m_Dir.File("b.wav"), Tone(250, 660));
  }
  void TearDown() override {
    m_System.Release();
    UseRealTickCount();
  }

  // Loops without end, so a sound can't run out and free its channel in the middle of a test.
  // Returns null when loading fails, which callers check.
  CSound* Looping(const char* name) {
    CSound* sound = m_System.CreateSound(m_Dir.File(name).c_str());
    if (sound != nullptr) sound->SetLoopCount(-1);
    return sound;
  }

  CTempDir m_Dir;
  CSoundSystem m_System;
};

TEST_F(SoundSystemTest, WavLoadsAndPlaysOnAFreeChannel) {
  CSound* sound = Looping("a.wav");
  ASSERT_NE(sound, nullptr);
  EXPECT_NEAR(static_cast<double>(sound->GetLengthMs()), 500.0, 2.0);
  EXPECT_EQ(sound->GetLoopCount(), -1);

  stSoundChannel channel;
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, sound, false, &channel));
  EXPECT_FALSE(channel.IsNone());
  EXPECT_TRUE(m_System.IsPlaying(channel));
  EXPECT_EQ(m_System.GetCurrentSound(channel), sound);
  EXPECT_FLOAT_EQ(m_System.GetVolume(channel), 1.0f);

  // A second free play never cuts the first.
  stSoundChannel other;
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, sound, false, &other));
  EXPECT_NE(other.m_Channel, channel.m_Channel);
  EXPECT_TRUE(m_System.IsPlaying(channel));
}

TEST_F(SoundSystemTest, Mp3LoadsAndPlays) {
#ifndef BRAWL_HAVE_LAME
  GTEST_SKIP() << "no MP3 encoder available to make a test file";
#else
  ASSERT_TRUE(WriteMp3(m_Dir.File("theme.mp3"), Tone(1000, 330)));
  CSound* sound = Looping("theme.mp3");
  ASSERT_NE(sound, nullptr) << "MP3 not decoded";
  // The encoder pads the start and end, so the decoded length is a little longer.
  EXPECT_GE(sound->GetLengthMs(), 950u);
  EXPECT_LE(sound->GetLengthMs(), 1200u);
  stSoundChannel channel;
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelReuse, sound, false, &channel));
  EXPECT_TRUE(m_System.IsPlaying(channel));
  EXPECT_EQ(m_System.GetCurrentSound(channel), sound);
#endif
}

TEST_F(SoundSystemTest, ReservedChannelIsCutAndReused) {
  CSound* first = Looping("a.wav");
  CSound* second = Looping("b.wav");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  stSoundChannel slot;  // none: the first reuse takes a free channel
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelReuse, first, false, &slot));
  // Keeps the old handle by value, because the next reuse overwrites slot. Both will name the same
  // channel, so the system has to tell the two plays apart by more than the channel number.
  const stSoundChannel firstPlay = slot;
  stSoundChannel free;
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, first, false, &free));
  EXPECT_NE(free.m_Channel, slot.m_Channel);

  // Reusing the slot cuts its sound and plays the new one on the same mixer channel.
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelReuse, second, false, &slot));
  EXPECT_EQ(slot.m_Channel, firstPlay.m_Channel);
  EXPECT_EQ(m_System.GetCurrentSound(slot), second);
  EXPECT_TRUE(m_System.IsPlaying(free));
  EXPECT_EQ(m_System.GetCurrentSound(free), first);

  // The handle of the cut play is stale: it neither plays nor changes the new play.
  EXPECT_FALSE(m_System.IsPlaying(firstPlay));
  m_System.SetVolume(firstPlay, 0.25f);
  EXPECT_FLOAT_EQ(m_System.GetVolume(slot), 1.0f);
  m_System.Stop(firstPlay);
  EXPECT_TRUE(m_System.IsPlaying(slot));

  // Once the slot's channel went to someone else, a reuse takes a free channel instead.
  const int slotChannel = slot.m_Channel;
  m_System.Stop(slot);
  EXPECT_FALSE(m_System.IsPlaying(slot));
  EXPECT_EQ(m_System.GetPosition(slot), 0u);
  stSoundChannel taker;
  // Fills free channels until one play lands on the slot's old channel. The sounds loop, so none
  // gives its channel back, and the 100 channels from Init bound the search.
  for (int i = 0; i < 100 && taker.m_Channel != slotChannel; ++i)
    ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, first, false, &taker));
  ASSERT_EQ(taker.m_Channel, slotChannel);
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelReuse, second, false, &slot));
  EXPECT_NE(slot.m_Channel, slotChannel);
  EXPECT_EQ(m_System.GetCurrentSound(taker), first);
  EXPECT_EQ(m_System.GetCurrentSound(slot), second);
}

TEST_F(SoundSystemTest, PauseVolumeAndEmulatedPosition) {
  CSound* sound = Looping("a.wav");
  ASSERT_NE(sound, nullptr);
  const uint32_t length = sound->GetLengthMs();
  SetFakeTickCount(1000);
  stSoundChannel channel;
  ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, sound, true, &channel));
  EXPECT_TRUE(m_System.GetPaused(channel));
  AdvanceFakeTickCount(50);
  EXPECT_EQ(m_System.GetPosition(channel), 0u);  // started paused
  m_System.SetPaused(channel, false);
  AdvanceFakeTickCount(120);
  // Only unpaused time counts: 120 ms here, nothing for the 200 ms of the pause, then 30 more for
  // 150. A further full length brings 150 + length, which wraps to 150 again.
  EXPECT_EQ(m_System.GetPosition(channel), 120u);
  m_System.SetPaused(channel, true);
  AdvanceFakeTickCount(200);
  EXPECT_EQ(m_System.GetPosition(channel), 120u);
  m_System.SetPaused(channel, false);
  EXPECT_FALSE(m_System.GetPaused(channel));
  AdvanceFakeTickCount(30);
  EXPECT_EQ(m_System.GetPosition(channel), 150u);
  AdvanceFakeTickCount(length);  // looping: the position wraps into the next pass
  EXPECT_EQ(m_System.GetPosition(channel), 150u);

  struct stVolume {
    float m_Set;
    float m_Expect;
  };
  // Values outside 0 to 1 are clamped, and NaN, which a plain clamp may let through, has to end as
  // silence. The tolerance leaves room for a volume kept in 128 steps.
  const stVolume volumes[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1.0f, 1.0f}};
  for (const stVolume& v : volumes) {
    m_System.SetVolume(channel, v.m_Set);
    EXPECT_NEAR(m_System.GetVolume(channel), v.m_Expect, 1.0f / 128) << v.m_Set;
  }

  m_System.Stop(channel);
  EXPECT_EQ(m_System.GetPosition(channel), 0u);
  EXPECT_EQ(m_System.GetPosition(stSoundChannel{}), 0u);
}

// Many loud sounds at once: the mixer must never be handed more than full scale.
TEST_F(SoundSystemTest, TheSumOfThePlayingPeaksStaysBelowFullScale) {
  SetFakeTickCount(5000);
  WriteWav(m_Dir.File("loud.wav"), Tone(500, 500, 30000));
  CSound* loud = Looping("loud.wav");
  ASSERT_NE(loud, nullptr);
  EXPECT_NEAR(loud->GetPeak(), 30000.0 / 32768, 0.01);
  std::vector<stSoundChannel> playing;
  // Adds the peaks as if they met at one instant, the worst case for the mixer. Each is about
  // 0.916, so thirty at full volume would reach 27.5. The capture by reference lets it see playing
  // grow.
  auto mixedPeak = [&] {
    float sum = 0.0f;
    for (const stSoundChannel& c : playing) sum += m_System.GetMixVolume(c) * loud->GetPeak();
    return sum;
  };
  for (int n = 1; n <= 30; ++n) {
    stSoundChannel channel;
    ASSERT_TRUE(m_System.PlaySound(CSoundSystem::kChannelFree, loud, false, &channel));
    playing.push_back(channel);
    EXPECT_LT(mixedPeak(), 0.98f + 1e-4f) << n;
    EXPECT_FLOAT_EQ(m_System.GetVolume(channel), 1.0f);  // the volume asked for stays
  }
  // A sound alone plays at the pre-gain the limiter makes up for: nothing lowered.
  for (size_t i = 1; i < playing.size(); ++i) m_System.Stop(playing[i]);
  playing.resize(1);
  EXPECT_LT(m_System.GetMixGain(), 0.5f);  // no jump back up
  // The gain is still low right after the stops; it is back at 1 once the release time has passed
  // and Update has run.
  AdvanceFakeTickCount(CSoundSystem::GAIN_RELEASE_MS);
  m_System.Update();
  EXPECT_FLOAT_EQ(m_System.GetMixGain(), 1.0f);
  EXPECT_NEAR(m_System.GetMixVolume(playing[0]), CLimiter::PRE_GAIN, 1.0f / 128);
  m_System.SetVolume(playing[0], 0.5f);
  EXPECT_NEAR(m_System.GetMixVolume(playing[0]), CLimiter::PRE_GAIN * 0.5f, 1.0f / 128);
}

TEST(SoundSystemReserved, FreePlaysNeverTakeAReservedChannel) {
  CTempDir dir;
  ASSERT_TRUE(dir.Ok());
  WriteWav(dir.File("a.wav"), Tone(500, 440));
  CSoundSystem system;
  // Ten channels with the first three reserved: free plays get 3 to 9, so seven succeed and the
  // eighth fails even though 0 to 2 are idle.
  ASSERT_TRUE(system.Init(10, 3));
  CSound* sound = system.CreateSound(dir.File("a.wav").c_str());
  ASSERT_NE(sound, nullptr);
  sound->SetLoopCount(-1);
  stSoundChannel channel;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(system.PlaySound(CSoundSystem::kChannelFree, sound, false, &channel)) << i;
    EXPECT_GE(channel.m_Channel, 3);
  }
  EXPECT_FALSE(system.PlaySound(CSoundSystem::kChannelFree, sound, false, &channel));  // all busy
  // A reserved channel still plays when asked for by its index, and cuts its own sound.
  stSoundChannel reserved;
  ASSERT_TRUE(system.PlaySound(1, sound, false, &reserved));
  EXPECT_EQ(reserved.m_Channel, 1);
  const stSoundChannel first = reserved;
  ASSERT_TRUE(system.PlaySound(1, sound, false, &reserved));
  EXPECT_FALSE(system.IsPlaying(first));
  EXPECT_TRUE(system.IsPlaying(reserved));
  EXPECT_FALSE(system.PlaySound(10, sound, false, &reserved));  // no such channel
  system.Release();
}

TEST(Limiter, QuietMixesComeOutAsLoudAsTheyWentIn) {
  CLimiter limiter(44100, 2);
  std::vector<int16_t> samples;
  // Keeps the input within -8000 to 7999. Dividing that by PRE_GAIN has to stay under the limit,
  // or the gain would drop below 1 and the samples would not match.
  for (int i = 0; i < 2000; ++i) samples.push_back(static_cast<int16_t>(((i * 37) % 16000) - 8000));
  const std::vector<int16_t> in = samples;
  limiter.Process(samples.data(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], in[i] / CLimiter::PRE_GAIN, 1.0) << i;
  EXPECT_FLOAT_EQ(limiter.GetGain(), 1.0f);
}

TEST(Limiter, LoudMixesAreHeldBelowFullScaleAndRecover) {
  constexpr int kRateHz = 44100;
  CLimiter limiter(kRateHz, 2);
  // Half a second of a crowd: the pre-gained mix at up to 30000, four times that made up.
  std::vector<int16_t> loud;
  for (int i = 0; i < kRateHz; ++i) loud.push_back(static_cast<int16_t>(30000 * std::sin(i * 0.05)));
  limiter.Process(loud.data(), loud.size());
  const int ceiling = static_cast<int>(std::lround(CLimiter::LIMIT * 32767.0f));
  int top = 0;
  for (int16_t s : loud) top = std::max(top, std::abs(static_cast<int>(s)));
  EXPECT_LE(top, ceiling);
  EXPECT_GT(top, ceiling - 400);  // held at the limit, not far below it
  // The gain settles at the limit divided by the made-up peak, 30000 / PRE_GAIN, which is what
  // brings that peak down to the limit.
  EXPECT_NEAR(limiter.GetGain(), CLimiter::LIMIT * 32767.0f / (30000.0f / CLimiter::PRE_GAIN), 0.01f);
  // Silence: one release time later the gain has come back most of the way.
  const float low = limiter.GetGain();
  std::vector<int16_t> quiet(static_cast<size_t>(kRateHz * CLimiter::RELEASE_MS / 1000) * 2, 0);
  limiter.Process(quiet.data(), quiet.size());
  // The gap to 1 shrinks exponentially, to 1/e or about 37 percent after one release time: a gap
  // of 0.7 would become about 0.26.
  EXPECT_NEAR(1.0f - limiter.GetGain(), (1.0f - low) / std::exp(1.0f), 0.01f);
}

TEST_F(SoundSystemTest, MissingOrBrokenFilesLoadAsNoSound) {
  EXPECT_EQ(m_System.CreateSound(m_Dir.File("absent.wav").c_str()), nullptr);
  {
    std::ofstream out(m_Dir.File("junk.wav"), std::ios::binary);
    out << "RIFF\x10\0\0\0WAVEjunk";
  }
  EXPECT_EQ(m_System.CreateSound(m_Dir.File("junk.wav").c_str()), nullptr);
  // Starts out as a handle that isn't none, to show that a failed play resets it instead of
  // leaving the old values.
  stSoundChannel channel{3, 99};
  EXPECT_FALSE(m_System.PlaySound(CSoundSystem::kChannelReuse, nullptr, false, &channel));
  EXPECT_TRUE(channel.IsNone());
}

TEST(SoundSystemStartTest, FailedStartIsSilentAndShutsDownSafely) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text getenv returned; after that, previous serves
  // just to tell an unset variable from an empty one.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner scope destroys the system while the bad driver name is still set, before the
    // variable is restored for later tests.
    CSoundSystem system;
    EXPECT_FALSE(system.Init(100));
    EXPECT_FALSE(system.IsActive());
    CTempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteWav(dir.File("a.wav"), Tone(100, 440));
    EXPECT_EQ(system.CreateSound(dir.File("a.wav").c_str()), nullptr);
    stSoundChannel channel;
    EXPECT_FALSE(system.PlaySound(CSoundSystem::kChannelFree, nullptr, false, &channel));
    EXPECT_TRUE(channel.IsNone());
    system.SetPaused(channel, true);
    system.SetVolume(channel, 0.5f);
    system.Stop(channel);
    system.Update();
    EXPECT_FALSE(system.IsPlaying(channel));
    EXPECT_EQ(system.GetPosition(channel), 0u);
    system.Release();
    system.Release();
  }
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
