#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

// A sound loaded from a WAV or MP3 file, decoded into memory once. Owned by its CSoundSystem.
class CSound {
 public:
  // 0: play once, n: n + 1 times, -1: endless.
  void SetLoopCount(int loops) { m_LoopCount = loops < -1 ? -1 : loops; }
  int GetLoopCount() const { return m_LoopCount; }
  // Length of one pass, in milliseconds.
  uint32_t GetLengthMs() const { return m_LengthMs; }

 private:
  friend class CSoundSystem;
  Mix_Chunk* m_pChunk = nullptr;
  int m_LoopCount = 0;
  uint32_t m_LengthMs = 0;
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
class CSoundSystem {
 public:
  // Channel index of PlaySound.
  static constexpr int kChannelFree = -1;   // any free mixer channel
  static constexpr int kChannelReuse = -2;  // the channel passed in, cutting what it plays;
                                            // a free one when that handle is none or stale

  CSoundSystem() = default;
  ~CSoundSystem();
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;

  // Opens the audio device with the given number of mixer channels. False: stays silent.
  bool Init(int channelCount);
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
  void Stop(const stSoundChannel& channel);
  bool IsPlaying(const stSoundChannel& channel) const;
  CSound* GetCurrentSound(const stSoundChannel& channel) const;
  // Play position in milliseconds within the current pass, emulated from the tick count;
  // 0 for a stopped, finished, stale or absent channel.
  uint32_t GetPosition(const stSoundChannel& channel) const;

  // Once per frame; the mixer runs on its own, so there is nothing to pump.
  void Update() {}

 private:
  struct stMixerChannel {
    uint32_t m_Play = 0;
    CSound* m_pSound = nullptr;
    uint32_t m_StartTick = 0;
    uint32_t m_PausedTotal = 0;
    uint32_t m_PausedAt = 0;
    bool m_Paused = false;
  };

  stMixerChannel* Find(const stSoundChannel& channel);
  const stMixerChannel* Find(const stSoundChannel& channel) const;

  bool m_Active = false;
  int m_SampleRate = 0;
  int m_FrameBytes = 0;
  std::vector<std::unique_ptr<CSound>> m_Sounds;
  std::vector<stMixerChannel> m_Channels;
};
