/*
 * Checks which sound the client plays for which game event, on which channel and how loud. Tests
 * dispatch numbered events through the client's dispatcher, run Player().Update() and then read
 * the play count, the last volume, the music state and the sound on a slot. Where distance or
 * ownership matters, the main state is entered and entities are spawned first by running network
 * messages locally. Music changes spread over several updates, so the number of Update calls
 * between two checks is part of what is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/AudioPlayer.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"
#include "net/ClientMessages.h"
#include "tests/client/support/ClientFixture.h"

namespace {

using namespace ClientNet;

// The sound player on the dummy audio driver, with the game's sound files.
class AudioPlayer : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // The skip in SetUp keeps the test body from running, so the tests can rely on an initialised
    // player.
    if (!Player().Init()) GTEST_SKIP() << "no audio device, not even the dummy one";
  }
  CAudioPlayer& Player() { return m_Client->m_AudioPlayer; }
  CSoundSystem& Sound() { return Player().GetSoundSystem(); }
  // With data the event carries a payload of one int32_t; with null it carries none.
  void Dispatch(uint16_t type, uint32_t a, uint32_t b = 22, const int32_t* data = nullptr) {
    stGameEvent e(type, a, b);
    if (data) e.SetData(data, sizeof(*data));
    m_Client->m_EventDispatcher.Dispatch(e);
  }
  // Runs the message's own handler, which brings the client into the main state without any
  // transfer over a socket.
  CStateMain* EnterMainState() {
    CNetAuth auth;
    auth.Set(1, 1, "MyMap_0.fzm");
    auth.Process();
    return m_Client->m_App->GetMainState();
  }
  // The entity is looked up by its net id after the handler has run, so the caller gets the one
  // the world registered. The own flag marks the local player, from whom distances are measured.
  CGameEntity* Spawn(uint32_t netId, uint32_t kind, float x, float y, bool own) {
    CNetEntityInfo info;
    info.m_EntityId = netId;
    info.m_Kind = kind;
    info.m_Position = stPosition{x, y};
    info.m_Own = own ? 1 : 0;
    info.Process();
    return m_Client->m_World.FindNetEntity(netId);
  }
  CSound* SoundOnSlot(size_t slot) { return Sound().GetCurrentSound(Player().GetChannel(slot)); }
};

// Music 1 is the menu theme and music 0 the game theme. Loop count -1 repeats without end, while 0
// plays an effect once.
TEST_F(AudioPlayer, StartsWithEveryFileLoadedAndTheMenuTheme) {
  for (int i = 0; i < CAudioPlayer::EFFECT_COUNT; ++i) EXPECT_NE(Player().GetEffect(i), nullptr) << i;
  ASSERT_NE(Player().GetMusic(0), nullptr);
  ASSERT_NE(Player().GetMusic(1), nullptr);
  EXPECT_EQ(Player().GetMusic(0)->GetLoopCount(), -1);
  EXPECT_EQ(Player().GetEffect(0)->GetLoopCount(), 0);
  EXPECT_EQ(Player().GetMusicState(), CAudioPlayer::MUSIC_MENU);
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), Player().GetMusic(1));
  EXPECT_TRUE(Sound().IsPlaying(Player().GetChannel(CAudioPlayer::MUSIC_SLOT)));
}

// The switch takes two updates: the first stops the menu theme and leaves the game theme queued,
// the second starts it and empties the queue.
TEST_F(AudioPlayer, TheGameStartSwitchesToTheGameThemeOnTheNextFrame) {
  Dispatch(5, 0);
  Player().Update();
  EXPECT_EQ(Player().GetMusicState(), CAudioPlayer::MUSIC_GAME);
  EXPECT_FALSE(Sound().IsPlaying(Player().GetChannel(CAudioPlayer::MUSIC_SLOT)));
  EXPECT_EQ(Player().GetQueuedMusicCount(), 1u);

  Dispatch(4, 0);  // the placement that follows: the spawn sound, the music stays
  Player().Update();
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), Player().GetMusic(0));
  EXPECT_EQ(Player().GetQueuedMusicCount(), 0u);
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::SPAWN_SLOT), Player().GetEffect(CAudioPlayer::EFFECT_PLAYER_SPAWN));

  Dispatch(5, 0);
  // Two updates again, as many as a switch needs, so a theme wrongly queued by the repeated start
  // would show up here.
  Player().Update();
  Player().Update();
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), Player().GetMusic(0));
  EXPECT_EQ(Player().GetQueuedMusicCount(), 0u);
}

// A game that ends brings the player back to the menu, and the menu sounds as it did at the
// start; the next game has its theme again.
TEST_F(AudioPlayer, BackInTheMenuAfterAGameTheMenuThemePlaysAgain) {
  // Must come before the menu state is set, because the first state entered opens the keyboard
  // through the input system.
  ASSERT_EQ(m_Client->m_Input->Init(), CDxInput::RESULT_OK);
  CSound* menuTheme = Player().GetMusic(1);
  CSound* gameTheme = Player().GetMusic(0);
  m_Client->m_App->SetState(new CStateMenu());
  Player().Update();
  EXPECT_EQ(Player().GetMusicState(), CAudioPlayer::MUSIC_MENU);
  EXPECT_EQ(Player().GetQueuedMusicCount(), 0u) << "the first menu does not start the theme again";
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), menuTheme);

  // The second round shows that a return to the menu leaves the player able to switch to the game
  // theme again.
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE(game);
    Dispatch(5, 0);
    Player().Update();
    Player().Update();
    EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), gameTheme);
    m_Client->m_App->ReturnToMenu("Disconnected from the server!");
    EXPECT_TRUE(m_Client->m_App->PumpMessages());
    ASSERT_NE(m_Client->m_App->GetMenuState(), nullptr);
    // One update is enough on the way back: the menu theme is already on its slot with nothing
    // queued, unlike the game theme, which waits for a second update.
    Player().Update();
    EXPECT_EQ(Player().GetMusicState(), CAudioPlayer::MUSIC_MENU);
    EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), menuTheme);
    EXPECT_TRUE(Sound().IsPlaying(Player().GetChannel(CAudioPlayer::MUSIC_SLOT)));
    EXPECT_EQ(Player().GetQueuedMusicCount(), 0u);
  }

  // A game theme still waiting to start when the game ends never starts.
  Dispatch(5, 0);
  // A single update on purpose: it leaves the game theme queued but not yet started, which is the
  // moment the return to the menu has to handle.
  Player().Update();
  EXPECT_EQ(Player().GetQueuedMusicCount(), 1u);
  m_Client->m_App->ReturnToMenu("Disconnected from the server!");
  EXPECT_TRUE(m_Client->m_App->PumpMessages());
  Player().Update();
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), menuTheme);
  EXPECT_EQ(Player().GetQueuedMusicCount(), 0u);
}

TEST_F(AudioPlayer, AnAppearingEntityPlaysTheSoundOfItsKind) {
  using E = CAudioPlayer;
  // Several kinds share one effect, and kinds without a sound, such as 0 and 99, must stay silent.
  // The kind travels in the event's second argument, so no entity has to exist.
  const struct {
    int32_t type;
    int effect;
  } table[] = {
      {ET_PLAYER, E::EFFECT_NONE},        {ET_AISHIP, E::EFFECT_NONE},      {ET_CANNON, E::EFFECT_CANNON},
      {ET_BULLET, E::EFFECT_MACHINE_FIRE}, {ET_MORTAR, E::EFFECT_MORTAR},   {ET_TURRET, E::EFFECT_MINE},
      {ET_MISSILE, E::EFFECT_MISSILE},     {ET_MINE, E::EFFECT_MINE},       {ET_ELECMINE, E::EFFECT_EMP_MINE},
      {ET_EMPMINE, E::EFFECT_EMP_MINE},    {ET_GRAVITYBOMB, E::EFFECT_MINE}, {ET_GRAVITYMINE, E::EFFECT_MINE},
      {ET_CLUSTERBOMB, E::EFFECT_NONE},    {ET_MIRV, E::EFFECT_MISSILE},    {ET_HOMINGMISSILE, E::EFFECT_MISSILE},
      {ET_CLAYMORE, E::EFFECT_NONE},       {ET_CLAYMOREPROJ, E::EFFECT_NONE}, {ET_OPTION, E::EFFECT_EMP_MINE},
      {ET_SHELL, E::EFFECT_NONE},          {ET_PHOTON, E::EFFECT_CANNON},   {ET_CANNONPROJ, E::EFFECT_CANNON_PROJ},
      {ET_UNKNOWN, E::EFFECT_NONE},        {0, E::EFFECT_NONE},             {99, E::EFFECT_NONE},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.type);
    // The count is needed beside the last sound: ET_ELECMINE and ET_EMPMINE follow each other with
    // the same effect, so the last sound alone could not tell a new play from the old one.
    const uint32_t before = Player().GetPlayCount();
    Dispatch(6, 0, static_cast<uint32_t>(row.type));
    Player().Update();
    if (row.effect == E::EFFECT_NONE) {
      EXPECT_EQ(Player().GetPlayCount(), before);
    } else {
      EXPECT_EQ(Player().GetPlayCount(), before + 1);
      EXPECT_EQ(Player().GetLastPlayed(), Player().GetEffect(row.effect));
    }
  }
}

TEST_F(AudioPlayer, EffectsFallOffWithTheDistanceToTheLocalPlayer) {
  // Before the local player is known: full volume; no death sound.
  Dispatch(1, 0x10);
  Player().Update();
  EXPECT_EQ(Player().GetLastVolume(), 1.0f);
  const uint32_t plays = Player().GetPlayCount();
  Dispatch(3, 0x10);
  Player().Update();
  EXPECT_EQ(Player().GetPlayCount(), plays);

  EnterMainState();
  Spawn(0x100, ET_PLAYER, 0, 0, true);
  Spawn(0x200, ET_AISHIP, 1000, 0, false);
  Spawn(0x300, ET_AISHIP, 0, 250, false);
  // Run before the measurements, so that the sounds of the spawns do not mix with those of the
  // hits.
  Player().Update();  // the spawn events of the three

  const int32_t hit = 10;
  Dispatch(2, 0x200, 1, &hit);
  Player().Update();
  EXPECT_FLOAT_EQ(Player().GetDistance(), 1000.0f);
  // Both measured volumes fit 500 / distance: 500 / 1000 = 0.5 here, and 500 / 250 = 2.0 for the
  // nearer ship below.
  EXPECT_FLOAT_EQ(Player().GetLastVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Sound().GetVolume(Player().GetChannel(CAudioPlayer::DAMAGE_SLOT)), 0.5f);

  Dispatch(2, 0x300, 1, &hit);
  Player().Update();
  EXPECT_FLOAT_EQ(Player().GetLastVolume(), 2.0f);
  // The player reports the computed 2.0, but the channel holds no more than full volume, 1.0.
  EXPECT_FLOAT_EQ(Sound().GetVolume(Player().GetChannel(CAudioPlayer::DAMAGE_SLOT)), 1.0f);

  // An event whose entity is not found keeps the last distance.
  Dispatch(1, 0x999);
  Player().Update();
  EXPECT_FLOAT_EQ(Player().GetLastVolume(), 2.0f);

  // Now the local player is known, a death plays on its slot.
  Dispatch(3, 0x200);
  Player().Update();
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::DEATH_SLOT), Player().GetEffect(CAudioPlayer::EFFECT_PLAYER_DEATH));
}

// Event 1 takes a free channel for each play, so two in one update both count. Event 2 has a slot,
// where a new hit replaces the sound of the one before.
TEST_F(AudioPlayer, SlotsCutTheirOwnSoundFreeChannelsDoNot) {
  const uint32_t plays = Player().GetPlayCount();
  Dispatch(1, 0);
  Dispatch(1, 0);
  Player().Update();
  EXPECT_EQ(Player().GetPlayCount(), plays + 2);

  const int32_t hit = 1;
  Dispatch(2, 0, 1, &hit);
  Player().Update();
  const stSoundChannel first = Player().GetChannel(CAudioPlayer::DAMAGE_SLOT);
  Dispatch(2, 0, 1, &hit);
  Player().Update();
  const stSoundChannel second = Player().GetChannel(CAudioPlayer::DAMAGE_SLOT);
  EXPECT_EQ(first.m_Channel, second.m_Channel);
  // Both plays use the same channel, and m_Play tells them apart. That is why the first handle
  // reports silence although its channel is busy with the second play.
  EXPECT_NE(first.m_Play, second.m_Play);
  EXPECT_FALSE(Sound().IsPlaying(first));  // cut off
  EXPECT_TRUE(Sound().IsPlaying(second));
}

// In a crowd every free mixer channel may be busy: the music, the damage, the death and the
// spawn sound still play, each on a channel of its own.
TEST_F(AudioPlayer, TheSlotsPlayWhenEveryFreeChannelIsBusy) {
  EnterMainState();
  Spawn(0x100, ET_PLAYER, 0, 0, true);
  Player().Update();  // the game start: the menu theme stops
  // A looping theme serves as filler: it does not run out, so no channel falls free again while
  // the others are being taken.
  CSound* endless = Player().GetMusic(0);
  ASSERT_NE(endless, nullptr);
  stSoundChannel channel;
  int taken = 0;
  while (Sound().PlaySound(CSoundSystem::kChannelFree, endless, false, &channel)) ++taken;
  // The filling loop ends at the first refused play, which must come when just the reserved
  // channels are left.
  EXPECT_EQ(taken, CAudioPlayer::VIRTUAL_CHANNELS - CAudioPlayer::RESERVED_CHANNELS);
  Player().Update();  // the game theme starts on its own channel
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), Player().GetMusic(0));
  const int32_t hit = 5;
  // Three events in one update, so damage, death and spawn compete at the same moment and none may
  // push another or the music off its slot.
  Dispatch(2, 0x100, 1, &hit);
  Dispatch(3, 0x100);
  Dispatch(4, 0x100);
  Player().Update();
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::DAMAGE_SLOT), Player().GetEffect(CAudioPlayer::EFFECT_ENV_COLLISION));
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::DEATH_SLOT), Player().GetEffect(CAudioPlayer::EFFECT_PLAYER_DEATH));
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::SPAWN_SLOT), Player().GetEffect(CAudioPlayer::EFFECT_PLAYER_SPAWN));
  EXPECT_EQ(SoundOnSlot(CAudioPlayer::MUSIC_SLOT), Player().GetMusic(0));
}

// Uses a bare player on which Init has not run. Update must cope with that, and PlaySound accepts
// a null sound and answers with full volume.
TEST(AudioPlayerSilent, WithoutSoundTheUpdateDoesNothing) {
  CAudioPlayer player;
  player.Update();
  EXPECT_FALSE(player.IsActive());
  EXPECT_EQ(player.PlaySound(CAudioPlayer::DEATH_SLOT, nullptr), 1.0f);
}

}  // namespace
