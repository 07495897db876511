#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "core/EventListener.h"
#include "core/GameEvent.h"
#include "platform/sound/SoundSystem.h"

class CEventDispatcher;

// The client's sound: the menu theme in the menu, the game theme once the game starts, and
// effects for the game events of types 1 to 6, louder the nearer the event's entity is to the
// local player. Silent (and harmless) when the sound output cannot start.
class CAudioPlayer : public CEventListener {
 public:
  static constexpr int VIRTUAL_CHANNELS = 100;
  static constexpr size_t CHANNEL_SLOTS = 12;
  static constexpr size_t MUSIC_SLOT = 0;
  static constexpr size_t DAMAGE_SLOT = 9;
  static constexpr size_t DEATH_SLOT = 10;
  static constexpr size_t SPAWN_SLOT = 11;
  // The slots' own mixer channels, never taken by the free plays, so the music and these
  // effects always get one.
  static constexpr int RESERVED_CHANNELS = 4;
  static constexpr int32_t MUSIC_MENU = 8;
  static constexpr int32_t MUSIC_GAME = 2;
  // A queued theme starts while the music slot is within its first this many milliseconds.
  static constexpr uint32_t MUSIC_START_WINDOW_MS = 200;
  // Full volume within this distance, then falling off as its ratio to the distance.
  static constexpr float FULL_VOLUME_DISTANCE = 500.0f;

  enum eEffect : int {
    EFFECT_NONE = -1,
    EFFECT_ENV_COLLISION = 0,
    EFFECT_PLAYER_DEATH,
    EFFECT_PLAYER_SPAWN,
    EFFECT_MACHINE_FIRE,
    EFFECT_MORTAR,
    EFFECT_CANNON,
    EFFECT_MINE,
    EFFECT_EMP_MINE,
    EFFECT_MISSILE,
    EFFECT_CANNON_PROJ,
    EFFECT_COUNT
  };
  enum eLoadSet : int { LOAD_EFFECTS = 0, LOAD_MENU_THEME = 1, LOAD_GAME_THEME = 2 };

  CAudioPlayer();
  ~CAudioPlayer();
  CAudioPlayer(const CAudioPlayer&) = delete;
  CAudioPlayer& operator=(const CAudioPlayer&) = delete;

  // Subscribes to the event bus, starts the sound output, loads every sound and starts the
  // menu theme. False when the output cannot start (the player stays silent).
  bool Init();
  void LoadSounds(int set);
  // Once per main-loop pass: the music queue, then the queued events.
  void Update();
  // Switches to the game theme (MUSIC_GAME) or back to the menu theme (MUSIC_MENU): stops the
  // music slot and queues the theme, which starts at the next update. Nothing when that music
  // is on already.
  void SetMusic(int32_t music);
  void QueueMusic(CSound* sound);
  void UpdateMusicQueue();
  // Plays an effect on a channel slot (cutting what that slot plays) or, with slot < 0, on a
  // free channel; the volume it was given.
  float PlaySound(int slot, CSound* sound);

  // The effect an appearing entity of that type makes, or EFFECT_NONE.
  static int EffectForEntityType(int32_t type);
  // The reserved mixer channel of a channel slot (music, damage, death, spawn), or -1.
  static int ReservedChannelOf(size_t slot);

  bool IsActive() const { return m_Active != 0; }
  int32_t GetMusicState() const { return m_MusicState; }
  float GetDistance() const { return m_Distance; }
  CSound* GetEffect(int index) const;
  CSound* GetMusic(size_t index) const { return index < m_Music.size() ? m_Music[index] : nullptr; }
  const stSoundChannel& GetChannel(size_t slot) const { return m_Channels[slot]; }
  size_t GetQueuedMusicCount() const { return m_MusicQueue.size(); }
  CSoundSystem& GetSoundSystem() { return m_System; }
  // The effects started so far, and the sound and volume of the last one.
  uint32_t GetPlayCount() const { return m_PlayCount; }
  CSound* GetLastPlayed() const { return m_LastPlayed; }
  float GetLastVolume() const { return m_LastVolume; }

 private:
  void HandleEvent();
  void UpdateDistance();

  stGameEvent m_Event;
  CSoundSystem m_System;
  int32_t m_MusicState = 0;
  std::vector<stSoundChannel> m_Channels;
  std::vector<CSound*> m_Effects;
  std::vector<CSound*> m_Music;  // [0] game theme, [1] menu theme
  std::list<CSound*> m_MusicQueue;
  uint8_t m_Active = 0;
  float m_Distance = 0.0f;
  CEventDispatcher* m_pDispatcher = nullptr;
  uint32_t m_PlayCount = 0;
  CSound* m_LastPlayed = nullptr;
  float m_LastVolume = 0.0f;
};
