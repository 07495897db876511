/*
 * Plays decoded sounds on SDL_mixer channels and keeps a record beside each channel with its play
 * number, sound, volume and pause times. A handle is a channel index with a play number, and Find
 * turns it into the record only while the two numbers agree. Starting, stopping and volume changes
 * run through ApplyGain, which works out one mix gain from the peaks of the playing sounds and
 * writes the mixer volumes. With 16-bit output the mixed stream then passes through the limiter.
 * Init has to succeed before sounds can be loaded or played, and Release ends the life of all
 * loaded sounds.
 */
#include "platform/sound/SoundSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"

namespace {
// The sum of the playing peaks (after the pre-gain) is kept this far below full scale, where
// the mixer clamps.
constexpr float kHeadroom = 0.98f;

// Largest magnitude of 16-bit samples, as a share of full scale.
float PeakOf(const Mix_Chunk& chunk) {
  // alen counts bytes, hence the half below. Widening to int before abs gives -32768 a magnitude,
  // and dividing by 32768 keeps the result at 1 or less.
  const auto* samples = reinterpret_cast<const int16_t*>(chunk.abuf);
  int peak = 0;
  for (Uint32 i = 0; i < chunk.alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return static_cast<float>(peak) / 32768.0f;
}

// The limiter, on the mixed output of every pass of the mixer.
void LimitMix(int, void* stream, int length, void* limiter) {
  // The mixer passes the length in bytes, while Process counts 16-bit samples.
  static_cast<CLimiter*>(limiter)->Process(static_cast<int16_t*>(stream), static_cast<size_t>(length) / 2);
}
}  // namespace

CSoundSystem::~CSoundSystem() { Release(); }

bool CSoundSystem::Init(int channelCount, int reserved) {
  // On a system already active this returns true and ignores the arguments; a channel count below
  // 1 returns false.
  if (m_Active || channelCount < 1) return m_Active;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);  // without the MP3 decoder WAV still plays; an MP3 then fails to load
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may have opened with another rate, format or channel count than asked for, so sound
  // lengths and the limiter go by what it reports.
  Mix_QuerySpec(&frequency, &format, &channels);
  m_SampleRate = frequency;
  m_FrameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  // PeakOf and the limiter read samples as native int16_t. In another format neither runs, and
  // sounds keep their default peak of 1.
  m_Signed16 = format == AUDIO_S16SYS;
  m_Channels.assign(static_cast<size_t>(Mix_AllocateChannels(channelCount)), stMixerChannel{});
  m_Reserved = Mix_ReserveChannels(std::clamp(reserved, 0, static_cast<int>(m_Channels.size())));
  if (m_Signed16) {
    m_pLimiter = std::make_unique<CLimiter>(frequency, channels);
    Mix_RegisterEffect(MIX_CHANNEL_POST, LimitMix, nullptr, m_pLimiter.get());
  }
  m_Gain = 1.0f;
  m_GainTick = GetTickCount();
  m_Active = true;
  return true;
}

void CSoundSystem::Release() {
  if (!m_Active) return;
  Mix_HaltChannel(-1);
  // The effect holds a bare pointer to the limiter, so it is taken off here and the limiter is
  // destroyed only after the audio device has closed.
  Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
  for (const std::unique_ptr<CSound>& sound : m_Sounds) Mix_FreeChunk(sound->m_pChunk);
  // Pointers that CreateSound handed out are dead from here on.
  m_Sounds.clear();
  m_Channels.clear();
  Mix_CloseAudio();
  m_pLimiter.reset();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_Active = false;
}

CSound* CSoundSystem::CreateSound(const char* path) {
  if (!m_Active || path == nullptr) return nullptr;
  // The chunk loader recognises WAV itself and decodes anything else (MP3) through the
  // music decoders, converted to the device's format.
  Mix_Chunk* chunk = Mix_LoadWAV(path);
  if (chunk == nullptr) return nullptr;
  auto sound = std::make_unique<CSound>();
  sound->m_pChunk = chunk;
  if (m_Signed16) sound->m_Peak = PeakOf(*chunk);
  // The product is taken in 64 bits because it passes 32 bits at about 4.3 MB of samples. For
  // 16-bit stereo at 44100 Hz, 176400 bytes give 176400 * 1000 / 4 / 44100 = 1000 ms.
  if (m_SampleRate > 0 && m_FrameBytes > 0)
    sound->m_LengthMs = static_cast<uint32_t>(uint64_t{chunk->alen} * 1000 / static_cast<uint64_t>(m_FrameBytes) /
                                              static_cast<uint64_t>(m_SampleRate));
  m_Sounds.push_back(std::move(sound));
  // The vector holds pointers, so this address stays good when later sounds make it grow.
  return m_Sounds.back().get();
}

CSoundSystem::stMixerChannel* CSoundSystem::Find(const stSoundChannel& channel) {
  // Covers the empty handle (-1) and also the time after Release, when the list of channels is
  // empty.
  if (channel.m_Channel < 0 || static_cast<size_t>(channel.m_Channel) >= m_Channels.size()) return nullptr;
  stMixerChannel& mixer = m_Channels[static_cast<size_t>(channel.m_Channel)];
  return mixer.m_Play == channel.m_Play ? &mixer : nullptr;
}

const CSoundSystem::stMixerChannel* CSoundSystem::Find(const stSoundChannel& channel) const {
  return const_cast<CSoundSystem*>(this)->Find(channel);
}

bool CSoundSystem::PlaySound(int channelIndex, CSound* sound, bool paused, stSoundChannel* channel) {
  stSoundChannel previous;
  if (channel != nullptr) {
    // Copied before the caller's handle is cleared: kChannelReuse still needs the old value, and a
    // failure further down leaves the caller with an empty handle.
    previous = *channel;
    *channel = stSoundChannel{};
  }
  if (!m_Active || sound == nullptr || sound->m_pChunk == nullptr) return false;
  const int count = static_cast<int>(m_Channels.size());
  int target = -1;
  if (channelIndex >= 0) {
    if (channelIndex >= count) return false;
    target = channelIndex;
  } else if (channelIndex == kChannelReuse) {
    if (Find(previous) != nullptr) target = previous.m_Channel;
  } else if (channelIndex != kChannelFree) {
    return false;
  }
  // The channel is chosen here, so its volume is set before it starts; a free one is never a
  // reserved one.
  for (int i = m_Reserved; target < 0 && i < count; ++i)
    if (Mix_Playing(i) == 0) target = i;
  if (target < 0) return false;

  stMixerChannel& mixer = m_Channels[static_cast<size_t>(target)];
  // Makes handles to the channel's previous play stale, even if the start below fails.
  ++mixer.m_Play;
  mixer.m_pSound = sound;
  mixer.m_StartTick = GetTickCount();
  mixer.m_PausedTotal = 0;
  mixer.m_Paused = false;
  mixer.m_Volume = 1.0f;
  // The mixer does not report the new sound as playing yet, so the channel is named to have its
  // peak counted in the gain.
  ApplyGain(target);
  if (Mix_PlayChannel(target, sound->m_pChunk, sound->m_LoopCount) != target) {
    mixer.m_pSound = nullptr;
    return false;
  }
  const stSoundChannel now{target, mixer.m_Play};
  // Goes through SetPaused so that the time of the pause is noted and the position stands still.
  if (paused) SetPaused(now, true);
  if (channel != nullptr) *channel = now;
  return true;
}

void CSoundSystem::ApplyGain(int starting) {
  if (!m_Active) return;
  float sum = 0.0f;
  for (size_t i = 0; i < m_Channels.size(); ++i) {
    const stMixerChannel& mixer = m_Channels[i];
    // Mix_Playing counts a paused channel as playing, so a paused sound keeps its share of the sum
    // and the gain already allows for it when it resumes.
    const bool playing = static_cast<int>(i) == starting || Mix_Playing(static_cast<int>(i)) != 0;
    if (playing && mixer.m_pSound != nullptr) sum += mixer.m_pSound->m_Peak * mixer.m_Volume * PreGain();
  }
  // With the limiter, five sounds of peak 1 at full volume sum to 5 * 0.25 = 1.25, so the gain
  // wanted is 0.98 / 1.25 = 0.784.
  const float wanted = sum > kHeadroom ? kHeadroom / sum : 1.0f;
  const uint32_t now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps. After 25 ms the gain may rise
  // by 25 / 250 = 0.1, up to the wanted value.
  const float rise = static_cast<float>(now - m_GainTick) / static_cast<float>(GAIN_RELEASE_MS);
  m_GainTick = now;
  m_Gain = wanted < m_Gain ? wanted : std::min(wanted, m_Gain + rise);
  for (size_t i = 0; i < m_Channels.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index == starting || Mix_Playing(index) != 0) ApplyVolume(index);
  }
}

// With the limiter and a mix gain of 1, a sound at full volume gets 1 * 0.25 * 128 = 32 on the
// mixer's scale.
void CSoundSystem::ApplyVolume(int channel) {
  const float volume = m_Channels[static_cast<size_t>(channel)].m_Volume * PreGain() * m_Gain;
  // Rounded down, so the sum stays within the headroom.
  Mix_Volume(channel, static_cast<int>(std::floor(volume * MIX_MAX_VOLUME)));
}

void CSoundSystem::SetPaused(const stSoundChannel& channel, bool paused) {
  stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr || mixer->m_Paused == paused) return;
  const uint32_t now = GetTickCount();
  if (paused) {
    Mix_Pause(channel.m_Channel);
    mixer->m_PausedAt = now;
  } else {
    Mix_Resume(channel.m_Channel);
    // Pauses add up over the play, and GetPosition subtracts the total.
    mixer->m_PausedTotal += now - mixer->m_PausedAt;
  }
  mixer->m_Paused = paused;
}

bool CSoundSystem::GetPaused(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  return mixer != nullptr && mixer->m_Paused;
}

void CSoundSystem::SetVolume(const stSoundChannel& channel, float volume) {
  stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr) return;
  if (!(volume > 0.0f)) volume = 0.0f;  // also NaN
  if (volume > 1.0f) volume = 1.0f;
  mixer->m_Volume = volume;
  ApplyGain();
  // ApplyGain writes only channels that are playing; this also updates one whose sound has ended
  // while its handle still matches.
  ApplyVolume(channel.m_Channel);
}

float CSoundSystem::GetVolume(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  return mixer != nullptr ? mixer->m_Volume : 0.0f;
}

float CSoundSystem::GetMixVolume(const stSoundChannel& channel) const {
  if (Find(channel) == nullptr) return 0.0f;
  // Passing -1 asks the mixer for the volume without changing it.
  return static_cast<float>(Mix_Volume(channel.m_Channel, -1)) / MIX_MAX_VOLUME;
}

void CSoundSystem::Stop(const stSoundChannel& channel) {
  stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr) return;
  Mix_HaltChannel(channel.m_Channel);
  mixer->m_Paused = false;
  // The halted channel no longer counts in the sum, so the gain can begin to rise. The handle
  // still matches until the channel's next play.
  ApplyGain();
}

bool CSoundSystem::IsPlaying(const stSoundChannel& channel) const {
  return Find(channel) != nullptr && Mix_Playing(channel.m_Channel) != 0;
}

CSound* CSoundSystem::GetCurrentSound(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  // The record keeps its sound after the play ends by itself, so the mixer is asked too.
  return mixer != nullptr && Mix_Playing(channel.m_Channel) != 0 ? mixer->m_pSound : nullptr;
}

uint32_t CSoundSystem::GetPosition(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr || mixer->m_pSound == nullptr || Mix_Playing(channel.m_Channel) == 0) return 0;
  // While paused, the clock stands at the moment of pausing. A play started at 1000, paused from
  // 1500 to 1800 and read at 2300 has run 2300 - 1000 - 300 = 1000 ms; with a length of 400 ms it
  // is 200 ms into its third pass.
  const uint32_t end = mixer->m_Paused ? mixer->m_PausedAt : GetTickCount();
  const uint32_t elapsed = end - mixer->m_StartTick - mixer->m_PausedTotal;
  const uint32_t length = mixer->m_pSound->m_LengthMs;
  return length == 0 ? 0 : elapsed % length;
}
