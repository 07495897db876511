/*
 * Turns game events into sound effects and switches between two music themes. Init subscribes to
 * the events, starts the output and fills the sound lists; after that, each Update starts waiting
 * music, runs the sound system and drains the event queue. Handling an event first refreshes the
 * distance to the local player, which PlaySound then turns into a volume. Music takes a separate
 * path: SetMusic stops the music slot and queues a theme, and a later Update starts it.
 */
#include "client/AudioPlayer.h"

#include <cmath>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/StateMain.h"
#include "core/EventDispatcher.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"
#include "entities/ShipRules.h"

namespace {

// Relative to the data directory, which is the working directory.
const char* const kEffectFiles[CAudioPlayer::EFFECT_COUNT] = {
    "../data/sound/sfx/TankEnvColl.wav", "../data/sound/sfx/PlayerDeath.wav", "../data/sound/sfx/PlayerSpawn.wav",
    "../data/sound/sfx/MachineFire.wav", "../data/sound/sfx/Mortar.wav",      "../data/sound/sfx/Cannon.wav",
    "../data/sound/sfx/Mine.wav",        "../data/sound/sfx/EMPMine.wav",     "../data/sound/sfx/Missle.wav",
    "../data/sound/sfx/CannonProj.wav",
};
const char* const kGameTheme = "../data/sound/music/metalTheme/FerroxMetal.mp3";
const char* const kMenuTheme = "../data/sound/music/tranceTheme/MenuTheme.mp3";

constexpr uint16_t kGameStartEvent = 5;
constexpr uint16_t kEntityAppearedEvent = 6;
// The two indices follow the order of the LoadSounds calls in Init, game theme before menu theme;
// swapping those calls would swap the music.
constexpr size_t kGameThemeIndex = 0;
constexpr size_t kMenuThemeIndex = 1;

}  // namespace

CAudioPlayer::CAudioPlayer() = default;

CAudioPlayer::~CAudioPlayer() {
  // Set only after AddListener succeeded, so this removes just a registration that was made.
  if (m_pDispatcher != nullptr) m_pDispatcher->RemoveListener(this);
  m_System.Release();
}

bool CAudioPlayer::Init() {
  // The m_pDispatcher test keeps a repeated Init from registering the player twice.
  if (g_pEventDispatcher != nullptr && m_pDispatcher == nullptr && g_pEventDispatcher->AddListener(this))
    m_pDispatcher = g_pEventDispatcher;
  for (uint16_t type = EV_WALL_HIT; type <= kEntityAppearedEvent; ++type) Subscribe(type);

  if (!m_System.Init(VIRTUAL_CHANNELS, RESERVED_CHANNELS)) return false;
  // The slots exist only once the output has started; SetMusic, UpdateMusicQueue and PlaySound
  // take an empty vector as having no slots.
  m_Channels.assign(CHANNEL_SLOTS, stSoundChannel());
  LoadSounds(LOAD_EFFECTS);
  LoadSounds(LOAD_GAME_THEME);
  LoadSounds(LOAD_MENU_THEME);
  // Played directly, not through the queue, so the menu theme starts without waiting for an
  // Update.
  if (CSound* menu = GetMusic(kMenuThemeIndex))
    m_System.PlaySound(ReservedChannelOf(MUSIC_SLOT), menu, false, &m_Channels[MUSIC_SLOT]);
  // Set even if the theme is missing, so a later SetMusic(MUSIC_MENU) finds nothing to change.
  m_MusicState = MUSIC_MENU;
  m_Active = 1;
  return true;
}

void CAudioPlayer::LoadSounds(int set) {
  auto load = [this](const char* path, int loops) {
    // A sound that could not be created is still pushed as null by the callers below, which keeps
    // the later indices in step with eEffect and the theme indices.
    CSound* sound = m_System.CreateSound(path);
    if (sound != nullptr) sound->SetLoopCount(loops);
    return sound;
  };
  switch (set) {
    case LOAD_EFFECTS:
      for (const char* file : kEffectFiles) m_Effects.push_back(load(file, 0));
      break;
    case LOAD_GAME_THEME:
      m_Music.push_back(load(kGameTheme, -1));
      break;
    case LOAD_MENU_THEME:
      m_Music.push_back(load(kMenuTheme, -1));
      break;
    default:
      break;
  }
}

CSound* CAudioPlayer::GetEffect(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_Effects.size() ? m_Effects[index] : nullptr;
}

void CAudioPlayer::Update() {
  if (!m_Active) return;
  UpdateMusicQueue();
  m_System.Update();
  while (PopEvent(m_Event)) HandleEvent();
}

// Events 1 to 4 name the entity by its server id (the client entity's network id), event 6 by
// the client's registry id. Nothing found: the last distance stays.
void CAudioPlayer::UpdateDistance() {
  // The listener is the local player; without one there is no distance to measure, and the
  // previous value stays in force.
  CStateMain* main = g_pClientApp != nullptr ? g_pClientApp->GetMainState() : nullptr;
  CGameEntity* local = main != nullptr ? main->GetLocalPlayer() : nullptr;
  if (local == nullptr || g_pGameWorld == nullptr) return;
  CGameEntity* entity = nullptr;
  if (m_Event.GetType() == kEntityAppearedEvent)
    entity = g_pGameWorld->GetRegistry().Find(m_Event.GetA());
  else if (m_Event.GetType() >= EV_WALL_HIT && m_Event.GetType() <= EV_PLACED)
    entity = g_pGameWorld->FindNetEntity(m_Event.GetA());
  if (entity == nullptr) return;
  // An event about the local player itself gives 0, which PlaySound treats as full volume.
  m_Distance = std::sqrt(entity->DistanceSq(local));
}

void CAudioPlayer::HandleEvent() {
  // Must come before the switch, because PlaySound reads m_Distance and not the event.
  UpdateDistance();
  switch (m_Event.GetType()) {
    case EV_WALL_HIT:
      PlaySound(-1, GetEffect(EFFECT_ENV_COLLISION));
      break;
    case EV_DAMAGED:
      PlaySound(DAMAGE_SLOT, GetEffect(EFFECT_ENV_COLLISION));
      break;
    case EV_DIED: {
      CStateMain* main = g_pClientApp != nullptr ? g_pClientApp->GetMainState() : nullptr;
      if (main != nullptr && main->GetLocalPlayer() != nullptr) PlaySound(DEATH_SLOT, GetEffect(EFFECT_PLAYER_DEATH));
      break;
    }
    case EV_PLACED:
      PlaySound(SPAWN_SLOT, GetEffect(EFFECT_PLAYER_SPAWN));
      // Being placed and the game start event both ask for the game theme; whichever comes second
      // is ignored by SetMusic, so the theme does not restart.
      SetMusic(MUSIC_GAME);
      break;
    case kGameStartEvent:
      SetMusic(MUSIC_GAME);
      break;
    case kEntityAppearedEvent: {
      const int effect = EffectForEntityType(static_cast<int32_t>(m_Event.GetB()));
      if (effect != EFFECT_NONE) PlaySound(-1, GetEffect(effect));
      break;
    }
    default:
      break;
  }
}

// The numbers returned must stay below RESERVED_CHANNELS, the count Init sets aside in the sound
// system.
int CAudioPlayer::ReservedChannelOf(size_t slot) {
  switch (slot) {
    case MUSIC_SLOT: return 0;
    case DAMAGE_SLOT: return 1;
    case DEATH_SLOT: return 2;
    case SPAWN_SLOT: return 3;
    default: return -1;
  }
}

int CAudioPlayer::EffectForEntityType(int32_t type) {
  switch (type) {
    case ET_CANNON:
    case ET_PHOTON: return EFFECT_CANNON;
    case ET_BULLET: return EFFECT_MACHINE_FIRE;
    case ET_MORTAR: return EFFECT_MORTAR;
    case ET_TURRET:
    case ET_MINE:
    case ET_GRAVITYBOMB:
    case ET_GRAVITYMINE: return EFFECT_MINE;
    case ET_MISSILE:
    case ET_MIRV:
    case ET_HOMINGMISSILE: return EFFECT_MISSILE;
    case ET_ELECMINE:
    case ET_EMPMINE:
    case ET_OPTION: return EFFECT_EMP_MINE;
    case ET_CANNONPROJ: return EFFECT_CANNON_PROJ;
    default: return EFFECT_NONE;
  }
}

float CAudioPlayer::PlaySound(int slot, CSound* sound) {
  const bool slotted = slot >= 0 && static_cast<size_t>(slot) < m_Channels.size();
  // Works on a copy of the slot's channel, written back after the play. A slotless play uses a
  // temporary handle that is dropped at the end.
  stSoundChannel channel = slotted ? m_Channels[slot] : stSoundChannel();
  // A slot plays on its own channel, cutting what that played; other plays take a free one.
  const int reserved = slotted ? ReservedChannelOf(static_cast<size_t>(slot)) : -1;
  // Three cases: slot 10 (death) goes to its reserved channel 2; slot 5 has no reserved channel
  // and reuses its last one, or takes a free one if it has none yet; slot -1 takes a free one.
  const int index = reserved >= 0                   ? reserved
                    : slotted && !channel.IsNone() ? CSoundSystem::kChannelReuse
                                                   : CSoundSystem::kChannelFree;
  // A distance of 1000 gives 500 / 1000 = 0.5. The test for zero avoids a division by zero and
  // gives 1.
  const float volume = m_Distance > 0.0f ? FULL_VOLUME_DISTANCE / m_Distance : 1.0f;
  // The volume is returned even without a sound, but the play count and last-played values stay
  // unchanged.
  if (sound == nullptr) return volume;
  m_System.PlaySound(index, sound, false, &channel);
  if (slotted) m_Channels[slot] = channel;
  // Held paused while its volume is set, so the effect does not run on at another volume in the
  // meantime.
  m_System.SetPaused(channel, true);
  m_System.SetVolume(channel, volume);
  m_System.SetPaused(channel, false);
  ++m_PlayCount;
  m_LastPlayed = sound;
  m_LastVolume = volume;
  return volume;
}

void CAudioPlayer::SetMusic(int32_t music) {
  // Unknown values and the music already on are ignored, so repeated requests neither cut nor
  // restart a theme.
  if ((music != MUSIC_GAME && music != MUSIC_MENU) || m_MusicState == music) return;
  if (!m_Channels.empty()) m_System.Stop(m_Channels[MUSIC_SLOT]);
  m_MusicState = music;
  // A theme still waiting to start belongs to what was left.
  m_MusicQueue.clear();
  // The theme may be null if it did not load; UpdateMusicQueue then takes it off the queue and the
  // slot stays stopped.
  QueueMusic(GetMusic(music == MUSIC_GAME ? kGameThemeIndex : kMenuThemeIndex));
}

void CAudioPlayer::QueueMusic(CSound* sound) { m_MusicQueue.push_back(sound); }

void CAudioPlayer::UpdateMusicQueue() {
  if (m_MusicQueue.empty() || m_Channels.empty()) return;
  // A slot 5000 ms into a theme holds the queue back until its position is 200 or less again.
  // SetMusic stops the slot first so that its theme need not wait for that.
  if (m_System.GetPosition(m_Channels[MUSIC_SLOT]) > MUSIC_START_WINDOW_MS) return;
  CSound* next = m_MusicQueue.front();
  // One theme is taken per call, so several queued themes start in separate updates at the
  // earliest.
  m_MusicQueue.pop_front();
  if (next != nullptr) m_System.PlaySound(ReservedChannelOf(MUSIC_SLOT), next, false, &m_Channels[MUSIC_SLOT]);
}
