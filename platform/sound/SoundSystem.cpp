#include "platform/sound/SoundSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/Clock.h"

CSoundSystem::~CSoundSystem() { Release(); }

bool CSoundSystem::Init(int channelCount) {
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
  Mix_QuerySpec(&frequency, &format, &channels);
  m_SampleRate = frequency;
  m_FrameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  m_Channels.assign(static_cast<size_t>(Mix_AllocateChannels(channelCount)), stMixerChannel{});
  m_Active = true;
  return true;
}

void CSoundSystem::Release() {
  if (!m_Active) return;
  Mix_HaltChannel(-1);
  for (const std::unique_ptr<CSound>& sound : m_Sounds) Mix_FreeChunk(sound->m_pChunk);
  m_Sounds.clear();
  m_Channels.clear();
  Mix_CloseAudio();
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
  if (m_SampleRate > 0 && m_FrameBytes > 0)
    sound->m_LengthMs = static_cast<uint32_t>(uint64_t{chunk->alen} * 1000 / static_cast<uint64_t>(m_FrameBytes) /
                                              static_cast<uint64_t>(m_SampleRate));
  m_Sounds.push_back(std::move(sound));
  return m_Sounds.back().get();
}

CSoundSystem::stMixerChannel* CSoundSystem::Find(const stSoundChannel& channel) {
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
    previous = *channel;
    *channel = stSoundChannel{};
  }
  if (!m_Active || sound == nullptr || sound->m_pChunk == nullptr) return false;
  if (channelIndex != kChannelFree && channelIndex != kChannelReuse) return false;

  int target = -1;
  if (channelIndex == kChannelReuse && Find(previous) != nullptr) target = previous.m_Channel;
  const int used = Mix_PlayChannel(target, sound->m_pChunk, sound->m_LoopCount);
  if (used < 0 || static_cast<size_t>(used) >= m_Channels.size()) return false;

  stMixerChannel& mixer = m_Channels[static_cast<size_t>(used)];
  ++mixer.m_Play;
  mixer.m_pSound = sound;
  mixer.m_StartTick = GetTickCount();
  mixer.m_PausedTotal = 0;
  mixer.m_Paused = false;
  Mix_Volume(used, MIX_MAX_VOLUME);
  const stSoundChannel now{used, mixer.m_Play};
  if (paused) SetPaused(now, true);
  if (channel != nullptr) *channel = now;
  return true;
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
    mixer->m_PausedTotal += now - mixer->m_PausedAt;
  }
  mixer->m_Paused = paused;
}

bool CSoundSystem::GetPaused(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  return mixer != nullptr && mixer->m_Paused;
}

void CSoundSystem::SetVolume(const stSoundChannel& channel, float volume) {
  if (Find(channel) == nullptr) return;
  if (!(volume > 0.0f)) volume = 0.0f;  // also NaN
  if (volume > 1.0f) volume = 1.0f;
  Mix_Volume(channel.m_Channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

float CSoundSystem::GetVolume(const stSoundChannel& channel) const {
  if (Find(channel) == nullptr) return 0.0f;
  return static_cast<float>(Mix_Volume(channel.m_Channel, -1)) / MIX_MAX_VOLUME;
}

void CSoundSystem::Stop(const stSoundChannel& channel) {
  stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr) return;
  Mix_HaltChannel(channel.m_Channel);
  mixer->m_Paused = false;
}

bool CSoundSystem::IsPlaying(const stSoundChannel& channel) const {
  return Find(channel) != nullptr && Mix_Playing(channel.m_Channel) != 0;
}

CSound* CSoundSystem::GetCurrentSound(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  return mixer != nullptr && Mix_Playing(channel.m_Channel) != 0 ? mixer->m_pSound : nullptr;
}

uint32_t CSoundSystem::GetPosition(const stSoundChannel& channel) const {
  const stMixerChannel* mixer = Find(channel);
  if (mixer == nullptr || mixer->m_pSound == nullptr || Mix_Playing(channel.m_Channel) == 0) return 0;
  const uint32_t end = mixer->m_Paused ? mixer->m_PausedAt : GetTickCount();
  const uint32_t elapsed = end - mixer->m_StartTick - mixer->m_PausedTotal;
  const uint32_t length = mixer->m_pSound->m_LengthMs;
  return length == 0 ? 0 : elapsed % length;
}
