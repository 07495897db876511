#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/Limiter.h"

struct Mix_Chunk;

// A sound loaded from a WAV or MP3 file, decoded into memory once. Owned by its CSoundSystem.
class CSound {
 public:
  // 0: play once, n: n + 1 times, -1: endless.
  void SetLoopCount(int loops) { m_LoopCount = loops < -1 ? -1 : loops; }
  int GetLoopCount() const { return m_LoopCount; }
  // Length of one pass, in milliseconds.
  uint32_t GetLengthMs() const { return m_LengthMs; }
  // Largest sample magnitude, as a share of full scale (0 to 1).
  float GetPeak() const { return m_Peak; }

 private:
  friend class CSoundSystem;
  Mix_Chunk* m_pChunk = nullptr;
  int m_LoopCount = 0;
  uint32_t m_LengthMs = 0;
  float m_Peak = 1.0f;
};

// One play of a sound on a mixer channel. It goes stale as soon as that mixer channel starts
// another play, after which every operation on it does nothing (position 0, not playing).
struct stSoundChannel {
  int m_Channel = -1;  // -1: none
  uint32_t m_Play = 0;
  bool IsNone() const { return m_Channel < 0; }
};

// The client's sound output on SDL2_mixer. Until Init succeeds (and after Release) it is
// silent: nothing loads, nothing plays, every call is safe.
//
// Headroom: the mixer adds its channels and clamps the sum, so many loud sounds at once would
// clip. The channels play at CLimiter::PRE_GAIN of their volume and the limiter on the mixed
// output makes up for it (see Limiter.h), so a sound alone keeps its loudness and a crowd is
// held below full scale. Should even the lowered sum of the playing sounds' peaks pass full
// scale, one mix gain lowers every channel until it no longer can; it falls at once when a
// sound starts and rises back over GAIN_RELEASE_MS as sounds end.
class CSoundSystem {
 public:
  // Channel index of PlaySound: one of these, or a mixer channel of its own (0 to
  // GetChannelCount() - 1), which then plays the sound, cutting what it played.
  static constexpr int kChannelFree = -1;   // any free mixer channel that is not reserved
  static constexpr int kChannelReuse = -2;  // the channel passed in, cutting what it plays;
                                            // a free one when that handle is none or stale
  static constexpr uint32_t GAIN_RELEASE_MS = 250;

  CSoundSystem() = default;
  ~CSoundSystem();
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;

  // Opens the audio device with the given number of mixer channels, of which the first
  // reserved ones are never taken for a free play. False: stays silent.
  bool Init(int channelCount, int reserved = 0);
  int GetChannelCount() const { return static_cast<int>(m_Channels.size()); }
  bool IsActive() const { return m_Active; }
  void Release();

  // Null when the system is silent or the file cannot be read.
  CSound* CreateSound(const char* path);

  // Starts a sound; writes the channel now playing it into *channel (none on failure).
  bool PlaySound(int channelIndex, CSound* sound, bool paused, stSoundChannel* channel);

  void SetPaused(const stSoundChannel& channel, bool paused);
  bool GetPaused(const stSoundChannel& channel) const;
  // Clamped to 0..1 (values above 1 play at full volume).
  void SetVolume(const stSoundChannel& channel, float volume);
  float GetVolume(const stSoundChannel& channel) const;
  // What the mixer plays the channel at (before the limiter): its volume times the pre-gain
  // and the mix gain, 0 to 1.
  float GetMixVolume(const stSoundChannel& channel) const;
  float GetMixGain() const { return m_Gain; }
  void Stop(const stSoundChannel& channel);
  bool IsPlaying(const stSoundChannel& channel) const;
  CSound* GetCurrentSound(const stSoundChannel& channel) const;
  // Play position in milliseconds within the current pass, emulated from the tick count;
  // 0 for a stopped, finished, stale or absent channel.
  uint32_t GetPosition(const stSoundChannel& channel) const;

  // Once per frame: the mix gain rises back as sounds have ended.
  void Update() { ApplyGain(); }

 private:
  struct stMixerChannel {
    uint32_t m_Play = 0;
    CSound* m_pSound = nullptr;
    uint32_t m_StartTick = 0;
    uint32_t m_PausedTotal = 0;
    uint32_t m_PausedAt = 0;
    bool m_Paused = false;
    float m_Volume = 1.0f;
  };

  stMixerChannel* Find(const stSoundChannel& channel);
  const stMixerChannel* Find(const stSoundChannel& channel) const;
  // The gain for the channels playing now (with the one about to start, if any), applied to
  // every playing channel's mixer volume.
  void ApplyGain(int starting = -1);
  void ApplyVolume(int channel);
  // Without the limiter (an output that is not 16-bit) the channels play at their volume.
  float PreGain() const { return m_pLimiter ? CLimiter::PRE_GAIN : 1.0f; }

  bool m_Active = false;
  std::unique_ptr<CLimiter> m_pLimiter;  // used by the mixer's thread only
  float m_Gain = 1.0f;
  uint32_t m_GainTick = 0;
  int m_Reserved = 0;
  bool m_Signed16 = false;
  int m_SampleRate = 0;
  int m_FrameBytes = 0;
  std::vector<std::unique_ptr<CSound>> m_Sounds;
  std::vector<stMixerChannel> m_Channels;
};
