/*
 * Feeds network messages to a client by hand: the tests fill a message object, call Process() as
 * if it had just arrived, and check what changed in the world, log, event queue, outgoing
 * messages, message boxes and application state. The helpers build entity information, server
 * frames and an accepted login; most other messages are set up inside the tests. Time is the
 * fixture's fake tick count, so it moves only when a test advances it. Frames share the last
 * accepted stamp, so within a session a test must pass stamps that do not fall unless it wants a
 * rejection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "client/ClientApp.h"
#include "client/EntityHandlers.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "core/NetEntity.h"
#include "entities/EntityTypes.h"
#include "entities/EntityUnknown.h"
#include "entities/ClientSide.h"
#include "net/ClientMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/net/NetLibServer.h"
#include "tests/client/support/ClientFixture.h"


namespace {

using namespace ClientNet;

class Handlers : public ClientTest {
 protected:
  // Searches by the server's id, which is a different number from the entity's own GetId().
  // Returns null for an id not held, and a placeholder is replaced by a new entity, so look the id
  // up again after such a message.
  CGameEntity* Find(uint32_t netId) { return m_Client->m_World.FindNetEntity(netId); }
  // Counts occupied slots instead of looking up ids, so a duplicate or an entity no id leads to
  // would show as well.
  size_t EntityCount() {
    size_t n = 0;
    CEntityRegistry& r = m_Client->m_World.GetRegistry();
    for (uint16_t b = 0; b < r.GetBlockCount(); ++b)
      for (uint16_t s = 0; s < CEntityRegistry::BLOCK_SIZE; ++s) n += r.GetSlot(b, s) != nullptr ? 1 : 0;
    return n;
  }
  // The velocity 1.5, -2 and the config id 4 are fixed because expectations rely on them, such as
  // the "InitVel: 1.5,-2" and "config(...): 4" log lines. With a null name the message keeps the
  // name it was constructed with.
  void EntityInfo(uint32_t id, uint32_t kind, float x = 100.0f, float y = 200.0f, uint8_t own = 0,
                  const char* name = nullptr) {
    CNetEntityInfo info;
    info.m_EntityId = id;
    info.m_Kind = kind;
    info.m_Position = stPosition{x, y};
    info.m_VelocityX = 1.5f;
    info.m_VelocityY = -2.0f;
    info.m_Own = own;
    info.m_ConfigId = 4;
    if (name) info.SetName(name);
    info.Process();
  }
  // An older stamp than the last accepted one makes Process() reject the whole frame, so callers
  // that send several frames count the stamp up.
  void Frame(uint32_t stamp, std::vector<stNetFrameEntry> entries) {
    CNetServerFrame frame;
    frame.SetEntries(entries.data(), entries.size());
    frame.m_Stamp = stamp;
    frame.Process();
  }
  // Position and angle are stored even when the change bits leave them out, so a test can plant
  // values that the handler must ignore.
  static stNetFrameEntry Entry(uint32_t id, uint8_t changed, float x = 0, float y = 0, float angle = 0) {
    stNetFrameEntry e;
    e.m_Id = id;
    e.m_Changed = changed;
    e.m_Position = stPosition{x, y};
    e.m_Angle = angle;
    return e;
  }
  // Enters the main-game state through an accepted login.
  CStateMain* EnterMainState() {
    // The first argument 1 accepts the login; 0 refuses it. The map has to exist in the data
    // folder under a bare file name, or the client would have a return to the menu pending right
    // after entering the main game.
    CNetAuth auth;
    auth.Set(1, 77, "MyMap_0.fzm");
    auth.Process();
    return m_Client->m_App->GetMainState();
  }
  static constexpr uint8_t kBoth = stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE;
};

TEST_F(Handlers, EntityInfoCreatesAnEntityOnce) {
  // Type 6 is sent when an entity appears: A is its local GetId(), not the server's id, and B is
  // its kind.
  CEventProbe probe(m_Client->m_EventDispatcher, {6});
  CLogCapture log;
  EntityInfo(0x20005, ET_PLAYER, 100, 200, 0, "Ace");
  CGameEntity* e = Find(0x20005);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetType(), ET_PLAYER);
  EXPECT_EQ(e->m_Position.x, 100.0f);
  EXPECT_EQ(e->m_Position.y, 200.0f);
  EXPECT_EQ(e->m_Velocity.m_X, 1.5f);
  EXPECT_EQ(e->m_Velocity.m_Y, -2.0f);
  EXPECT_EQ(e->GetConfigId(), 4u);
  EXPECT_STREQ(e->GetName(), "Ace");
  EXPECT_STREQ(e->GetAnimationName(), "Normal");
  EXPECT_STREQ(e->GetSetName(), e->GetShipTypeName());
  EXPECT_TRUE(log.Contains("In CNetEntityInfo\n"));
  // The log prints ids in decimal: 0x20005 is 2 * 65536 + 5 = 131077.
  EXPECT_TRUE(log.Contains("Entity Info recieved for: 131077\n"));
  EXPECT_TRUE(log.Contains("InitVel: 1.5,-2\n"));
  EXPECT_TRUE(log.Contains("InitLoc: 100,200\n"));
  auto events = probe.Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetA(), e->GetId());
  EXPECT_EQ(events[0].GetB(), static_cast<uint32_t>(ET_PLAYER));
  EXPECT_EQ(events[0].GetPosition().x, 100.0f);

  log.Clear();
  // A repeated id is ignored whatever else it says: the different kind and position change
  // nothing, and there is neither a log line nor an event.
  EntityInfo(0x20005, ET_BULLET, 5, 5);
  EXPECT_EQ(EntityCount(), 1u);
  EXPECT_EQ(Find(0x20005), e);
  EXPECT_EQ(e->m_Position.x, 100.0f);
  EXPECT_FALSE(log.Contains("In CNetEntityInfo"));
  EXPECT_TRUE(probe.Drain().empty());
}

// Any player's name reaches every client's console: no control bytes or escape sequences.
TEST_F(Handlers, NamesArePrintedWithTheirControlBytesAsQuestionMarks) {
  CLogCapture log;
  // The literal is split before the C because a hex escape takes every hex digit that follows, so
  // "\x9bC" would be read as one escape. Escape, CR, LF, 0x7F and 0x9B are each printed as a
  // question mark, while 0xC2 passes through.
  EntityInfo(0x20006, ET_PLAYER, 1, 1, 0, "A\x1b[2J\r\nB\x7f\xc2\x9b" "C");
  EXPECT_TRUE(log.Contains("Entity spawned config(A?[2J??B?\xc2?C): 4, ")) << log.Text();
  EXPECT_STREQ(Find(0x20006)->GetName(), "A\x1b[2J\r\nB\x7f\xc2\x9b" "C");  // kept as sent
}

// Kinds run from 1 to 21. An id of zero or a position that is not finite is refused as well,
// before an entity is made.
TEST_F(Handlers, EntityInfoOutsideTheKindsOrWithBadValuesCreatesNothing) {
  CLogCapture log;
  for (uint32_t kind : {0u, 22u, 23u, 0xFFFFFFFFu}) EntityInfo(0x30001, kind);
  EXPECT_EQ(EntityCount(), 0u);
  EntityInfo(0, ET_BULLET);
  EntityInfo(0x30002, ET_BULLET, std::numeric_limits<float>::quiet_NaN(), 1);
  EntityInfo(0x30003, ET_BULLET, 1, std::numeric_limits<float>::infinity());
  EXPECT_EQ(EntityCount(), 0u);
  // Three lines, not seven: the four kinds out of range are dropped without this message, and only
  // the zero id, the NaN and the infinity log it.
  EXPECT_EQ(log.Count("Rejected entity info"), 3u);
}

TEST_F(Handlers, EveryKindFromOneToTwentyOneIsBuilt) {
  // All 21 are created before the first is checked, so one that displaced another would be
  // noticed.
  for (uint32_t kind = 1; kind <= 21; ++kind) EntityInfo(0x10000 + kind, kind);
  for (uint32_t kind = 1; kind <= 21; ++kind) {
    CGameEntity* e = Find(0x10000 + kind);
    ASSERT_NE(e, nullptr) << kind;
    EXPECT_EQ(e->GetType(), static_cast<int32_t>(kind));
  }
}

TEST_F(Handlers, OwnFlagSetsTheLocalPlayerInTheMainGameOrKeepsItForIt) {
  EntityInfo(0x40001, ET_PLAYER, 1, 1, 1);  // neither connecting nor playing: dropped
  CStateMain* main = EnterMainState();
  ASSERT_NE(main, nullptr);
  // The own flag received before there was a connecting or main-game state is not remembered, so
  // entering the main game starts without a local player.
  EXPECT_EQ(main->GetLocalPlayerId(), 0u);
  EntityInfo(0x40002, ET_PLAYER, 1, 1, 1);
  // The state keeps the local id, so the server's id 0x40002 has to be translated through the
  // entity.
  EXPECT_EQ(main->GetLocalPlayerId(), Find(0x40002)->GetId());
  EXPECT_EQ(main->GetLocalPlayer(), Find(0x40002));
}

// The entity information travels by datagram, the login answer on the stream: the own ship may
// come first, and must still become the local player.
TEST_F(Handlers, TheOwnShipArrivingBeforeTheLoginAnswerBecomesTheLocalPlayer) {
  // Only the connecting state itself is needed here: it notes the own ship until the main game
  // takes over. The closed port means no server answers.
  m_Client->m_App->SetState(new CStateConnect("p", "", "127.0.0.1", ClosedLoopbackPort(), 0));
  EntityInfo(0x40003, ET_PLAYER, 1, 1, 0);
  EntityInfo(0x40004, ET_PLAYER, 1, 1, 1);
  CStateMain* main = EnterMainState();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetLocalPlayer(), Find(0x40004));
}

TEST_F(Handlers, ServerFrameNamingAnUnknownIdMakesOnePlaceholderAndRequestsItEvery330Ms) {
  CLogCapture log;
  // Both change bits are set, so the placeholder starts with the position and angle of the frame
  // instead of defaults.
  Frame(10, {Entry(0x50001, kBoth, 7, 8, 0.5f)});
  CGameEntity* p = Find(0x50001);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetType(), ET_UNKNOWN);
  EXPECT_EQ(p->m_Position.x, 7.0f);
  EXPECT_EQ(p->m_Angle, 0.5f);
  EXPECT_TRUE(log.Contains("Created temp entity: 327681\n"));
  EXPECT_EQ(m_Client->m_NetLib.RequestedIds(), std::vector<uint32_t>{0x50001});
  // Held for the pass's input, not sent on its own.
  EXPECT_TRUE(m_Client->m_NetLib.m_Sent.back().m_Held);

  // Ten steps later: refreshed, not asked again; the eleventh step asks again.
  for (int step = 1; step <= 11; ++step) {
    // The fake clock and the frame timer move together, one step at a time; without Update() the
    // timer would not see the new tick count.
    AdvanceFakeTickCount(CFrameTimer::STEP_MS);
    m_Client->m_FrameTimer->Update();
    // Stamps run from 11 to 21, so each frame is newer than the last. The entry has no change
    // bits, yet it still refreshes the entity's last update.
    Frame(10 + step, {Entry(0x50001, 0)});
    EXPECT_EQ(m_Client->m_NetLib.RequestedIds().size(), step <= 10 ? 1u : 2u) << step;
    EXPECT_EQ(m_Client->m_World.FindNetEntity(0x50001)->m_LastUpdate, GetTickCount());
  }
  EXPECT_EQ(EntityCount(), 1u);
}

// The stream is read before the datagrams: a death comes before the frame of its tick that
// still lists the entity. Such an id gets no placeholder and no request for a second.
TEST_F(Handlers, AnIdSeenDieGetsNoPlaceholderOrRequestWithinASecond) {
  // The limit is inclusive: a frame 1000 ms after the death is still held back, and one at 1001 ms
  // makes a placeholder and a request. It holds whether the client had the entity, a placeholder
  // or nothing.
  const struct {
    const char* what;
    int32_t kind;     // the entity the client holds before the death; 0: none
    uint32_t later;   // ms from the death to the frame listing the id again
    bool asked;
  } rows[] = {
      {"bullet, same poll", ET_BULLET, 0, false},
      {"bullet, a second later", ET_BULLET, 1000, false},
      {"bullet, more than a second later", ET_BULLET, 1001, true},
      {"an id the client held nothing for", 0, 0, false},
      {"a placeholder", ET_UNKNOWN, 500, false},
      {"a placeholder, more than a second later", ET_UNKNOWN, 1001, true},
  };
  uint32_t id = 0xB0001;
  uint32_t stamp = 10;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh id for each row keeps the death remembered by one row from affecting the next.
    ++id;
    if (row.kind == ET_UNKNOWN) Frame(++stamp, {Entry(id, 0)});
    else if (row.kind != 0) EntityInfo(id, static_cast<uint32_t>(row.kind));
    // Creating a placeholder sends a request of its own; clearing it leaves only what is sent
    // after the death.
    m_Client->m_NetLib.m_Sent.clear();
    CNetEntityDeath death;
    death.m_EntityId = id;
    death.Process();
    EXPECT_EQ(Find(id), nullptr);
    AdvanceFakeTickCount(row.later);
    Frame(++stamp, {Entry(id, kBoth, 5, 5)});
    CGameEntity* e = Find(id);
    EXPECT_EQ(e != nullptr, row.asked);
    if (e != nullptr) {
      EXPECT_EQ(e->GetType(), ET_UNKNOWN);
    }
    EXPECT_EQ(m_Client->m_NetLib.RequestedIds(), row.asked ? std::vector<uint32_t>{id} : std::vector<uint32_t>{});
  }

  // A second death of the id counts from the latest one.
  ++id;
  CNetEntityDeath death;
  death.m_EntityId = id;
  death.Process();
  AdvanceFakeTickCount(600);
  death.Process();
  m_Client->m_NetLib.m_Sent.clear();
  // This is 1001 ms after the first death but only 401 ms after the second, so the id is still
  // held back. The next 600 ms bring it to 1001 ms after the second, and the id is asked for
  // again.
  AdvanceFakeTickCount(401);
  Frame(++stamp, {Entry(id, 0)});
  EXPECT_EQ(Find(id), nullptr);
  AdvanceFakeTickCount(600);
  Frame(++stamp, {Entry(id, 0)});
  EXPECT_NE(Find(id), nullptr);
  EXPECT_EQ(m_Client->m_NetLib.RequestedIds(), std::vector<uint32_t>{id});

  // An exploding entity stays in the world after its death; frames still reach it.
  EntityInfo(0xB0100, ET_MINE);
  death.m_EntityId = 0xB0100;
  death.Process();
  // The death is remembered for this id too, but the entity still exists, so the frame finds it
  // and moves it without needing a placeholder.
  m_Client->m_NetLib.m_Sent.clear();
  Frame(++stamp, {Entry(0xB0100, stNetFrameEntry::POSITION, 9, 9)});
  ASSERT_NE(Find(0xB0100), nullptr);
  EXPECT_STREQ(Find(0xB0100)->GetSetName(), "Explosion");
  EXPECT_EQ(Find(0xB0100)->m_Position.x, 9.0f);
  EXPECT_TRUE(m_Client->m_NetLib.RequestedIds().empty());

  // A new connection forgets the old server's deaths.
  death.m_EntityId = 0xB0200;
  death.Process();
  ResetSessionValues();
  // Stamp 1 is lower than those used above. It is accepted because the reset clears the last frame
  // stamp along with the remembered deaths.
  Frame(1, {Entry(0xB0200, 0)});
  EXPECT_NE(Find(0xB0200), nullptr);
}

// An entity introduced and killed in one server tick: the info and the frame (datagrams)
// are read after the death (stream). It ends as the death says, not a second later.
TEST_F(Handlers, TheInformationOfAnEntitySeenDieEndsItAsItsDeathSays) {
  const struct {
    int32_t kind;
    uint32_t later;   // ms from the death to the information
    uint16_t explosion;  // 0: deleted at once; else the explosion's size
    // False for the information that comes 1001 ms after the death: the id then counts as a new
    // entity and lives on.
    bool ends;
  } rows[] = {
      {ET_BULLET, 0, 0, true},     {ET_PHOTON, 1000, 0, true}, {ET_MINE, 0, 96, true},
      {ET_MORTAR, 0, 300, true},   {ET_BULLET, 1001, 0, false},
  };
  uint32_t id = 0xC0001;
  uint32_t stamp = 10;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    SCOPED_TRACE(row.later);
    ++id;
    CEventProbe appeared(m_Client->m_EventDispatcher, {6});
    CNetEntityDeath death;
    // The client holds nothing under this id yet, so the death can only be remembered for the
    // information that follows.
    death.m_EntityId = id;
    death.Process();
    AdvanceFakeTickCount(row.later);
    m_Client->m_NetLib.m_Sent.clear();
    EntityInfo(id, static_cast<uint32_t>(row.kind), 40, 50);
    // Checks two outcomes: an entity just deleted must not come back as a placeholder, and one
    // that is exploding or alive must still move, from 40 to 41.
    Frame(++stamp, {Entry(id, kBoth, 41, 51)});
    EXPECT_EQ(appeared.Drain().size(), 1u) << "it still sounds as it appears";
    EXPECT_TRUE(m_Client->m_NetLib.RequestedIds().empty());
    CGameEntity* e = Find(id);
    if (row.ends && row.explosion == 0) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    // An explosion changes the set name and size but leaves the kind as it was.
    EXPECT_EQ(e->GetType(), row.kind);
    EXPECT_EQ(e->m_Position.x, 41.0f);
    if (row.ends) {
      EXPECT_STREQ(e->GetSetName(), "Explosion");
      EXPECT_EQ(e->m_Width, row.explosion);
    } else {
      EXPECT_STRNE(e->GetSetName(), "Explosion");
    }
  }
}

TEST_F(Handlers, EntityInfoReplacesThePlaceholder) {
  CEventProbe probe(m_Client->m_EventDispatcher, {6});
  // The probe is already listening, so an event for the placeholder would be counted. The single
  // event checked below belongs to the real entity.
  Frame(10, {Entry(0x60001, 0)});
  ASSERT_EQ(Find(0x60001)->GetType(), ET_UNKNOWN);
  EntityInfo(0x60001, ET_MINE);
  CGameEntity* e = Find(0x60001);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetType(), ET_MINE);
  // The placeholder is removed, not left beside the mine under the same id.
  EXPECT_EQ(EntityCount(), 1u);
  auto events = probe.Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetA(), e->GetId());
  EXPECT_EQ(events[0].GetB(), static_cast<uint32_t>(ET_MINE));
}

TEST_F(Handlers, ServerFrameMovesKnownEntitiesByTheirChangeBits) {
  EntityInfo(0x70001, ET_BULLET, 10, 10);
  EntityInfo(0x70002, ET_BULLET, 20, 20);
  EntityInfo(0x70003, ET_BULLET, 30, 30);
  // Moves the clock away from the creation time, so that the last update of the unchanged entity
  // shows the frame was counted.
  AdvanceFakeTickCount(500);
  // The angle 9 and the position 99 have no change bit set and must be ignored, as must the zero
  // position sent with only an angle.
  Frame(100, {Entry(0x70001, stNetFrameEntry::POSITION, 11, 12, 9.0f),
              Entry(0x70002, stNetFrameEntry::ANGLE, 0, 0, 1.25f),
              Entry(0x70003, 0, 99, 99, 9.0f)});
  CGameEntity* a = Find(0x70001);
  CGameEntity* b = Find(0x70002);
  CGameEntity* c = Find(0x70003);
  EXPECT_EQ(a->m_Position.x, 11.0f);
  EXPECT_EQ(a->m_Position.y, 12.0f);
  EXPECT_EQ(a->m_Angle, 0.0f);
  EXPECT_EQ(b->m_Position.x, 20.0f);
  EXPECT_EQ(b->m_Angle, 1.25f);
  EXPECT_EQ(c->m_Position.x, 30.0f);
  EXPECT_EQ(c->m_Angle, 0.0f);
  EXPECT_EQ(m_Client->m_World.FindNetEntity(0x70003)->m_LastUpdate, GetTickCount());
  EXPECT_TRUE(m_Client->m_NetLib.RequestedIds().empty());
}

TEST_F(Handlers, OlderServerFramesAreRejectedEqualStampsApplied) {
  EntityInfo(0x80001, ET_BULLET, 10, 10);
  CLogCapture log;
  Frame(1000, {Entry(0x80001, stNetFrameEntry::POSITION, 1, 1)});
  // The same stamp may come twice and the later arrival wins; only a lower one, such as 999 after
  // 1000, is rejected.
  Frame(1000, {Entry(0x80001, stNetFrameEntry::POSITION, 2, 2)});
  EXPECT_EQ(Find(0x80001)->m_Position.x, 2.0f);
  Frame(999, {Entry(0x80001, stNetFrameEntry::POSITION, 3, 3)});
  EXPECT_EQ(Find(0x80001)->m_Position.x, 2.0f);
  EXPECT_EQ(log.Count("Rejected server frame!\n"), 1u);
  // The rejected frame must not pull the stored stamp back, or further old frames would pass.
  EXPECT_EQ(g_LastServerFrameTime, 1000u);
}

// Another server's tick count has nothing to do with the last one's.
TEST_F(Handlers, ANewConnectionAcceptsItsFirstFrameWhateverTheLastGamesStamps) {
  CStateMain* main = EnterMainState();
  ASSERT_NE(main, nullptr);
  // The id is unknown, so this makes a placeholder, and it leaves 500000 as the last accepted
  // stamp.
  Frame(500000, {Entry(0x80003, stNetFrameEntry::POSITION, 1, 1)});
  ASSERT_NE(Find(0x80003), nullptr);
  CNetDisconnect().Process();
  EXPECT_TRUE(m_Client->m_App->PumpMessages());
  ASSERT_NE(m_Client->m_App->GetMenuState(), nullptr);
  EXPECT_EQ(Find(0x80003), nullptr);  // the old game's entities are gone

  // A real listener on a free port is needed so that the connecting state gets a peer and a new
  // session begins.
  CNetLibServer server;
  ASSERT_TRUE(server.Init());
  ASSERT_TRUE(server.Listen(0));
  m_Client->m_App->SetState(new CStateConnect("p", "", "127.0.0.1", server.GetPort(), 0));
  ASSERT_NE(m_Client->m_NetLib.GetPeer(), nullptr);
  ASSERT_NE(EnterMainState(), nullptr);
  CLogCapture log;
  // Stamp 40 is far behind 500000, so the frame passes only because connecting forgot the earlier
  // session's stamp.
  Frame(40, {Entry(0x80004, stNetFrameEntry::POSITION, 5, 6)});
  EXPECT_FALSE(log.Contains("Rejected server frame!"));
  ASSERT_NE(Find(0x80004), nullptr);
  EXPECT_EQ(Find(0x80004)->m_Position.y, 6.0f);
}

TEST_F(Handlers, FirstFrameIsAcceptedWhateverItsStampAndTheClockMayWrap) {
  EntityInfo(0x80002, ET_BULLET, 10, 10);
  CLogCapture log;
  // The second stamp is smaller as a number but newer modulo 2^32: 0x10 - 0xFFFFFFF0 = 0x20, which
  // is 32 ms ahead. A plain comparison would reject it.
  Frame(0xFFFFFFF0u, {Entry(0x80002, stNetFrameEntry::POSITION, 1, 1)});
  Frame(0x00000010u, {Entry(0x80002, stNetFrameEntry::POSITION, 2, 2)});
  EXPECT_EQ(Find(0x80002)->m_Position.x, 2.0f);
  EXPECT_FALSE(log.Contains("Rejected server frame!"));
}

TEST_F(Handlers, HostileFrameEntriesAreDroppedAndTheRestApplied) {
  EntityInfo(0x90001, ET_BULLET, 10, 10);
  EntityInfo(0x90002, ET_BULLET, 20, 20);
  CLogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad entry of each sort: a NaN position, a zero id and an infinite angle. Each is dropped
  // and logged by itself, and the zero id must not create a placeholder.
  Frame(5, {Entry(0x90001, stNetFrameEntry::POSITION, nan, 1), Entry(0, kBoth, 1, 1),
            Entry(0x90002, stNetFrameEntry::ANGLE, 0, 0, std::numeric_limits<float>::infinity())});
  EXPECT_EQ(Find(0x90001)->m_Position.x, 10.0f);
  EXPECT_EQ(Find(0x90002)->m_Angle, 0.0f);
  EXPECT_EQ(log.Count("Rejected entity state in server frame"), 3u);
  EXPECT_EQ(EntityCount(), 2u);

  // A count that promises more entities than the block holds: the ones inside are applied.
  TNetServerFrame<CNetMsgNone> sent;
  stNetFrameEntry entries[2] = {Entry(0x90001, stNetFrameEntry::POSITION, 5, 6), Entry(0x90002, kBoth, 7, 8, 1)};
  sent.SetEntries(entries, 2);
  // Has to be above the 5 used earlier in this test, or the frame would be rejected before its
  // entries are read.
  sent.m_Stamp = 6;
  uint8_t bytes[1024];
  const int32_t size = sent.Serialize(bytes, sizeof(bytes));
  ASSERT_GT(size, 3);
  // Raises the count from 2 to 4 without adding records, and the flags still fill one byte, so the
  // two real records stay where the reader expects them.
  bytes[2] = 4;  // the entity count, right after the id; still one flag byte
  CNetServerFrame frame;
  // The first two bytes are the message id, which Unserialize does not expect. Decoding succeeds
  // here; the missing entities are noticed only in Process().
  ASSERT_GT(frame.Unserialize(bytes + 2, size - 2), 0);
  log.Clear();
  frame.Process();
  EXPECT_EQ(Find(0x90001)->m_Position.x, 5.0f);
  EXPECT_EQ(Find(0x90002)->m_Position.x, 7.0f);
  EXPECT_TRUE(log.Contains("Server frame shorter than its entities!\n"));
  EXPECT_EQ(EntityCount(), 2u);
}

TEST_F(Handlers, ReadEntityStateWalksTheRecordsAndStopsAtTheCount) {
  CNetServerFrame frame;
  // The entries have different change bits, so the third is read correctly only if the walk steps
  // over what each earlier one holds.
  stNetFrameEntry entries[3] = {Entry(1, kBoth, 1, 2, 3), Entry(2, 0), Entry(3, stNetFrameEntry::ANGLE, 0, 0, 4)};
  frame.SetEntries(entries, 3);
  CEntityInfo scratch;
  ASSERT_TRUE(frame.ReadEntityState(&scratch, 2));
  EXPECT_EQ(scratch.m_Id, 3u);
  EXPECT_EQ(scratch.m_NetChanged, stNetFrameEntry::ANGLE);
  EXPECT_EQ(scratch.m_Angle, 4.0f);
  // Indexes start at 0, so 3 is one past the last of three entries. A null destination is refused
  // too.
  EXPECT_FALSE(frame.ReadEntityState(&scratch, 3));
  EXPECT_FALSE(frame.ReadEntityState(nullptr, 0));
}

TEST_F(Handlers, AcceptedLoginEntersTheMainGameAndStartsTheGame) {
  m_Client->m_App->SetState(new CStateConnect("p", "", "127.0.0.1", 1, 0));
  // Type 5 is the event for the start of a game. It is sent once per login answer, whether that
  // answer accepts, refuses or names an unusable map.
  CEventProbe probe(m_Client->m_EventDispatcher, {5});
  CLogCapture log;
  ASSERT_NE(EnterMainState(), nullptr);
  EXPECT_FALSE(log.Contains("Rejected map name"));
  auto events = probe.Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetA(), 0u);
  EXPECT_EQ(events[0].GetB(), 22u);
}

TEST_F(Handlers, RefusedLoginStaysButStillStartsTheGame) {
  m_Client->m_App->SetState(new CStateConnect("p", "", "127.0.0.1", 1, 0));
  CEventProbe probe(m_Client->m_EventDispatcher, {5});
  CNetAuth auth;
  // The map name is a good one, so only the refusal keeps the client in the connecting state.
  auth.Set(0, 0, "MyMap_0.fzm");
  auth.Process();
  EXPECT_NE(m_Client->m_App->GetConnectState(), nullptr);
  EXPECT_EQ(probe.Drain().size(), 1u);
}

TEST_F(Handlers, LoginAnswerWithAMapNameThatIsNoBareFileNameLoadsNoMap) {
  // Covers both kinds of slash, the dot names, the empty name and a line break. The last is
  // rejected although it has no path in it.
  for (const char* map : {"../server_config.lua", "/etc/passwd", "maps/MyMap_0.fzm", "..\\x.fzm", "..", ".", "",
                          "a\nb.fzm"}) {
    SCOPED_TRACE(map);
    CEventProbe probe(m_Client->m_EventDispatcher, {5});
    CLogCapture log;
    CNetAuth auth;
    auth.Set(1, 1, map);
    auth.Process();
    EXPECT_TRUE(log.Contains("Rejected map name from the server!\n"));
    // The login itself was accepted, so the main game is entered first; the rejected map then
    // leaves a return to the menu pending.
    EXPECT_NE(m_Client->m_App->GetMainState(), nullptr);
    EXPECT_EQ(probe.Drain().size(), 1u);
    // No arena, no game: back to the menu with a word.
    EXPECT_TRUE(m_Client->m_App->IsMenuReturnPending());
    // The box and the change to the menu happen here, not inside Process(), so the checks on them
    // have to follow.
    EXPECT_TRUE(m_Client->m_App->PumpMessages());
    ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
    EXPECT_EQ(m_Client->m_Boxes[0].second.find("Unable to load the map "), 0u);
    // The box shows text from the server, so the line break in the last name must not reach it.
    EXPECT_EQ(m_Client->m_Boxes[0].second.find('\n'), std::string::npos);
    EXPECT_NE(m_Client->m_App->GetMenuState(), nullptr);
    m_Client->m_Boxes.clear();
  }
}

TEST_F(Handlers, AnArenaMapThatDoesNotLoadEndsTheGameWithABox) {
  CNetAuth auth;
  // A bare file name passes the name check, so this fails later, when the map is loaded, and the
  // box can quote the name in full.
  auth.Set(1, 1, "NoSuchMap.fzm");
  auth.Process();
  ASSERT_NE(m_Client->m_App->GetMainState(), nullptr);
  EXPECT_TRUE(m_Client->m_App->PumpMessages());
  ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
  EXPECT_EQ(m_Client->m_Boxes[0].first, "Error!");
  EXPECT_EQ(m_Client->m_Boxes[0].second, "Unable to load the map NoSuchMap.fzm!");
  ASSERT_NE(m_Client->m_App->GetMenuState(), nullptr);
  EXPECT_EQ(m_Client->m_App->GetMenuState()->GetScreen(), CStateMenu::SCREEN_MAIN);

  // The arena that is there loads without a word.
  m_Client->m_Boxes.clear();
  ASSERT_NE(EnterMainState(), nullptr);
  EXPECT_FALSE(m_Client->m_App->IsMenuReturnPending());
  // A width above zero shows that the arena was really loaded.
  EXPECT_GT(m_Client->m_World.GetWidth(), 0);
}

TEST_F(Handlers, EntityDeathExplodesMinesAndDeletesBullets) {
  EntityInfo(0xA0001, ET_BULLET);
  EntityInfo(0xA0002, ET_MINE);
  EntityInfo(0xA0003, ET_MORTAR);
  EntityInfo(0xA0004, ET_MISSILE);
  EntityInfo(0xA0005, ET_ELECMINE);
  CLogCapture log;
  // One message object serves for all the deaths below; only the id changes between calls.
  CNetEntityDeath death;
  death.m_EntityId = 0xA0001;
  death.Process();
  EXPECT_EQ(Find(0xA0001), nullptr);
  // Deleting an entity logs this line twice, while an explosion or an id the client does not hold
  // logs it once.
  EXPECT_EQ(log.Count("Entity Death message recieved\n"), 2u);

  const struct {
    uint32_t id;
    uint16_t size;
  } exploding[] = {{0xA0002, 96}, {0xA0003, 300}, {0xA0004, 64}, {0xA0005, 96}};
  for (const auto& x : exploding) {
    log.Clear();
    death.m_EntityId = x.id;
    death.Process();
    CGameEntity* e = Find(x.id);
    ASSERT_NE(e, nullptr) << x.id;
    EXPECT_STREQ(e->GetSetName(), "Explosion");
    EXPECT_STREQ(e->GetAnimationName(), "Normal");
    EXPECT_EQ(e->m_Width, x.size);
    EXPECT_EQ(e->m_Height, x.size);
    EXPECT_EQ(e->GetRadius(), x.size / 2.0f);
    EXPECT_EQ(log.Count("Entity Death message recieved\n"), 1u);
  }

  log.Clear();
  death.m_EntityId = 0xDEAD;
  death.Process();
  EXPECT_EQ(log.Count("Entity Death message recieved\n"), 1u);
}

TEST_F(Handlers, EnergyUpdateSignExtendsIntoTheLocalPlayer) {
  CNetEnergyUpdate update;
  // The field is unsigned 16-bit but is read as signed, so 0xFFFF becomes -1 and not 65535.
  update.m_Energy = 0xFFFF;
  update.m_Armor = 50;
  update.Process();  // no main-game state: nothing
  CStateMain* main = EnterMainState();
  update.Process();  // no local player yet: nothing
  EntityInfo(0xB0001, ET_PLAYER, 1, 1, 1);
  CGameEntity* local = main->GetLocalPlayer();
  ASSERT_NE(local, nullptr);
  // Starts from a value that is not -1, so the change can only come from the update.
  local->m_Energy = 7;
  update.Process();
  EXPECT_EQ(local->m_Energy, -1);
  EXPECT_EQ(local->m_Armor, 50);
}

TEST_F(Handlers, GameStateShowsTheScoreBoardDuringThePause) {
  CLogCapture log;
  CNetGameState state;
  state.m_State = 1;
  state.Process();  // not in the main game: the view still follows
  EXPECT_TRUE(m_Client->m_View.IsScoreBoardShown());
  CStateMain* main = EnterMainState();
  // Sent again because the first message found no main-game state to store the round state in.
  state.Process();
  EXPECT_EQ(main->GetRoundState(), 1u);
  // Only 1 shows the board; 0, 2 and 65535 each hide it. Unlike the energy, the value is not
  // sign-extended, so 65535 is kept as it is.
  for (uint16_t value : {0, 2, 65535}) {
    state.m_State = value;
    state.Process();
    EXPECT_FALSE(m_Client->m_View.IsScoreBoardShown());
    EXPECT_EQ(main->GetRoundState(), value);
  }
  EXPECT_TRUE(log.Contains("Game State: 1\n"));
  EXPECT_TRUE(log.Contains("Game State: 65535\n"));
}

// At the first pause of a match nobody may have asked for the scores yet: the board would be
// empty. The pause asks once, when it begins.
TEST_F(Handlers, ThePauseAsksForTheScoresOnceWhenItBegins) {
  CStateMain* main = EnterMainState();
  ASSERT_NE(main, nullptr);
  CNetGameState state;
  const auto requests = [this] { return m_Client->m_NetLib.Count(NETMSG_SCORE_INFO); };
  // Only the step into 1 asks: 0, 1 sends the first request, the repeated 1s send none, and going
  // back to 0 and then to 1 sends the second.
  for (uint16_t value : {0, 1, 1, 1, 0, 0, 1}) {
    state.m_State = value;
    state.Process();
  }
  EXPECT_EQ(requests(), 2u);
  EXPECT_EQ(main->GetRoundState(), 1u);
}

TEST_F(Handlers, ScoresReachOnlyTheMainGame) {
  EntityInfo(0xC0001, ET_PLAYER, 1, 1, 0, "Bee");
  CNetScoreInfo scores;
  // Scores name a player by the server's id, and the text "Bee : 3" takes its name from the entity
  // held under that id.
  scores.AddScore(0xC0001, 3);
  CLogCapture log;
  scores.Process();
  EXPECT_FALSE(log.Contains("Score recieved!"));
  EXPECT_EQ(m_Client->m_View.GetScoreCount(), 0);

  EnterMainState();
  // The scores received outside the main game were dropped, not kept for later, so they have to
  // arrive again.
  scores.Process();
  EXPECT_TRUE(log.Contains("Score recieved!\n"));
  ASSERT_EQ(m_Client->m_View.GetScoreCount(), 1);
  EXPECT_EQ(m_Client->m_View.GetScores()[0].m_Text, "Bee : 3");
}

TEST_F(Handlers, EventInfoIsDispatchedWithTheEntityIdAsA) {
  // Type 9 is watched only to show that the event with the NaN position never arrives.
  CEventProbe probe(m_Client->m_EventDispatcher, {2, 9});
  CNetEventInfo info;
  info.m_EventType = 2;
  info.m_Position = stPosition{4, 5};
  info.m_EntityKind = 1;
  info.m_EntityId = 0x1234;
  const int32_t amount = 25;
  info.SetData(&amount, sizeof(amount));
  info.Process();
  CNetEventInfo bad;
  bad.m_EventType = 9;
  bad.m_Position = stPosition{std::numeric_limits<float>::quiet_NaN(), 0};
  bad.Process();
  auto events = probe.Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].GetType(), 2u);
  // Here A is the server's id as sent, and no entity with that id has to exist. For the type 6
  // events above, A is the local id.
  EXPECT_EQ(events[0].GetA(), 0x1234u);
  EXPECT_EQ(events[0].GetB(), 1u);
  EXPECT_EQ(events[0].GetPosition().y, 5.0f);
  ASSERT_EQ(events[0].GetDataLength(), 4u);
  int32_t copy = 0;
  // Copied instead of cast, because the event's data is raw bytes that may not be aligned for an
  // int32_t.
  std::memcpy(&copy, events[0].GetData(), 4);
  EXPECT_EQ(copy, 25);
}

TEST_F(Handlers, VersionMismatchShowsABoxAndConnectLinesArePrinted) {
  CNetVersion version;
  // Version 1 is the one the client accepts silently; any box at this point would be a false
  // alarm.
  version.m_Version = 1;
  version.Process();
  EXPECT_TRUE(m_Client->m_Boxes.empty());
  version.m_Version = 2;
  version.Process();
  ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
  EXPECT_EQ(m_Client->m_Boxes[0].first, "Error!");
  EXPECT_EQ(m_Client->m_Boxes[0].second, "Version mismatch!");

  CLogCapture log;
  CNetConnect().Process();
  CNetDisconnect().Process();
  // Compares the whole text, so the capture starts after the version checks and any extra line
  // would fail the test.
  EXPECT_EQ(log.Text(), "Connected to server!\nDisconnected from the server!\n");
}

}  // namespace
