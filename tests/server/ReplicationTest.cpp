/*
 * Checks what a running server sends to players about the entities around them: introductions,
 * frames with changed positions and angles, energy updates, events and deaths. The tests place
 * player ships and inert probes in the world, call Tick and decode the messages collected in
 * m_Net. Messages pile up there until cleared, so a test clears them before the tick it wants to
 * see alone. A player's visible list links the ticks: an entity joining it is introduced, and
 * frames give their entries in list order. ExpectedVisible works out that list separately, for
 * comparison over a long random run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/MapSector.h"
#include "core/PlayerShipBase.h"
#include "entities/EntityPlayer.h"
#include "entities/EntityTypes.h"
#include "entities/ServerSide.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "tests/server/support/ServerFixture.h"

namespace {

// A networked entity that does nothing by itself.
class CProbe : public CNetServerEntity {
 public:
  // CGameEntity is a virtual base, so this most derived class has to construct it itself.
  // SetPosition is what puts the probe into a map sector; without it no player would list it.
  CProbe(CGameWorld* world, const stPosition& at) : CGameEntity(world), CNetServerEntity(world) {
    m_Type = ET_BULLET;
    SetPosition(at);
  }
};

// One server frame decoded for checking. m_Block keeps the raw bytes: two flag bits per entry,
// packed four entries to a byte, then the records. In an entry's m_Changed, bit 0 stands for a
// position and bit 1 for an angle. m_Size is the size of the whole message.
struct stFrame {
  uint8_t m_Count = 0;
  uint32_t m_Stamp = 0;
  std::vector<uint8_t> m_Block;
  std::vector<stNetFrameEntry> m_Entries;
  size_t m_Size = 0;
};

class ReplicationTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    ASSERT_TRUE(StartServer());
  }

  TEntityPlayer<Server>* AddPlayer(uint32_t clientId, const stPosition& at = {150.0f, 150.0f}) {
    auto* ship = new TEntityPlayer<Server>(&World(), clientId);
    ship->SetPosition(at);
    return ship;
  }
  // A new ship already has events queued, so a test that counts events empties the queue first.
  static void DrainEvents(CPlayerShipBase* player) {
    stGameEvent event;
    while (player->PopEvent(event)) {
    }
  }

  std::vector<stFrame> FramesTo(uint32_t clientId) const {
    std::vector<stFrame> out;
    for (const stSent* s : m_Net->Of(NETMSG_SERVER_FRAME, clientId)) {
      TNetServerFrame<CNetMsgNone> message;
      EXPECT_TRUE(s->As(message));
      EXPECT_FALSE(s->m_Reliable);
      stFrame frame;
      frame.m_Count = message.m_Count;
      frame.m_Stamp = message.m_Stamp;
      frame.m_Block.assign(message.GetBlock(), message.GetBlock() + message.GetBlockCount());
      frame.m_Size = s->m_Bytes.size();
      stNetFrameEntry entry;
      for (unsigned j = 0; j < message.m_Count; ++j) {
        EXPECT_TRUE(message.ReadEntry(static_cast<uint8_t>(j), &entry));
        frame.m_Entries.push_back(entry);
      }
      out.push_back(frame);
    }
    return out;
  }
  std::vector<TNetEntityInfo<CNetMsgNone>> InfosTo(uint32_t clientId) const {
    std::vector<TNetEntityInfo<CNetMsgNone>> out(m_Net->Of(NETMSG_ENTITY_INFO, clientId).size());
    size_t i = 0;
    for (const stSent* s : m_Net->Of(NETMSG_ENTITY_INFO, clientId)) EXPECT_TRUE(s->As(out[i++]));
    return out;
  }
};

TEST_F(ReplicationTest, APlayerAloneIsIntroducedWithItsOwnFlag) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  ship->SetName("Ace");
  DrainEvents(ship);
  Tick();
  const auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, ship->GetId());
  EXPECT_EQ(infos[0].m_Own, 1);
  EXPECT_EQ(infos[0].m_Kind, static_cast<uint32_t>(ET_PLAYER));
  EXPECT_STREQ(infos[0].GetName(), "Ace");
  EXPECT_EQ(infos[0].m_Position.x, 150.0f);
  const auto frames = FramesTo(1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].m_Count, 1);
  // One flag byte, a 4-byte id, an 8-byte position and a 4-byte angle: 1 + 4 + 8 + 4 = 17. The
  // flags 0x03 mark both values as present, as they are when an entity is first listed, moved or
  // not.
  ASSERT_EQ(frames[0].m_Block.size(), 17u);
  EXPECT_EQ(frames[0].m_Block[0], 0x03);
  EXPECT_EQ(frames[0].m_Entries[0].m_Id, ship->GetId());
  EXPECT_EQ(frames[0].m_Entries[0].m_Position.x, 150.0f);
  EXPECT_EQ(frames[0].m_Stamp, GetTickCount());
}

TEST_F(ReplicationTest, ChangedBitsAndRecordSizes) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* still = new CProbe(&World(), {400.0f, 400.0f});
  auto* turned = new CProbe(&World(), {500.0f, 400.0f});
  Tick();
  m_Net->Clear();
  ship->m_Position.x += 5.0f;
  turned->m_Angle = 1.5f;
  Tick();
  const auto frames = FramesTo(1);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].m_Count, 3);
  // Two bits per entry from the lowest up: 0x21 is 10 00 01 in binary, so entry 0 (the ship)
  // moved, entry 1 (still) has no change and entry 2 (turned) only a new angle.
  EXPECT_EQ(frames[0].m_Block[0], 0x21);
  // One flag byte, then id and position (12), id alone (4), id and angle (8): 25 bytes.
  EXPECT_EQ(frames[0].m_Block.size(), 1u + 12u + 4u + 8u);
  EXPECT_EQ(frames[0].m_Entries[0].m_Position.x, 155.0f);
  EXPECT_EQ(frames[0].m_Entries[1].m_Id, still->GetId());
  EXPECT_EQ(frames[0].m_Entries[2].m_Angle, 1.5f);
  EXPECT_TRUE(InfosTo(1).empty());
}

TEST_F(ReplicationTest, TheFifthEntryTakesTheLowBitsOfTheSecondFlagByte) {
  AddPlayer(1);
  std::vector<CProbe*> probes;
  // With the ship as entry 0 the four probes are entries 1 to 4. Entry 4 opens the second flag
  // byte, so moving and turning the last probe gives 0x03 there and leaves the first byte 0x00.
  for (int i = 0; i < 4; ++i) probes.push_back(new CProbe(&World(), {300.0f + 10 * i, 300.0f}));
  Tick();
  m_Net->Clear();
  probes[3]->m_Position.y = 310.0f;
  probes[3]->m_Angle = 0.5f;
  Tick();
  const auto frames = FramesTo(1);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].m_Count, 5);
  EXPECT_EQ(frames[0].m_Block[0], 0x00);
  EXPECT_EQ(frames[0].m_Block[1], 0x03);
}

TEST_F(ReplicationTest, AnEntityFoundInATickIsIntroducedBeforeTheFrameThatFirstListsIt) {
  AddPlayer(1);
  Tick();
  auto* probe = new CProbe(&World(), {700.0f, 800.0f});
  m_Net->Clear();
  CLogCapture log;
  Tick();
  EXPECT_TRUE(log.Contains("Checking for updated entity count: 1\n"));
  auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, probe->GetId());
  EXPECT_EQ(infos[0].m_Own, 0);
  EXPECT_EQ(infos[0].m_Position.x, 700.0f);
  auto frames = FramesTo(1);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].m_Count, 2);
  EXPECT_EQ(frames[0].m_Entries[1].m_Id, probe->GetId());
  EXPECT_EQ(frames[0].m_Entries[1].m_Changed, 3);
  EXPECT_EQ(frames[0].m_Entries[1].m_Position.y, 800.0f);
  // The information travels ahead of the frame, so the client knows the id when it reads it.
  const auto at = [&](uint16_t kind) {
    return std::find_if(m_Net->m_Sent.begin(), m_Net->m_Sent.end(), [&](const stSent& s) { return s.m_Id == kind; });
  };
  EXPECT_LT(at(NETMSG_ENTITY_INFO), at(NETMSG_SERVER_FRAME));
  // Introduced once: the next ticks carry no information, and a move only its position.
  m_Net->Clear();
  Tick();
  EXPECT_TRUE(InfosTo(1).empty());
  frames = FramesTo(1);
  EXPECT_EQ(frames[0].m_Entries[1].m_Changed, 0);
  m_Net->Clear();
  probe->m_Position.x = 720.0f;
  Tick();
  EXPECT_TRUE(InfosTo(1).empty());
  frames = FramesTo(1);
  EXPECT_EQ(frames[0].m_Entries[1].m_Changed, stNetFrameEntry::POSITION);
  EXPECT_EQ(frames[0].m_Entries[1].m_Position.x, 720.0f);
  EXPECT_EQ(frames[0].m_Entries[1].m_Position.y, 800.0f);
}

TEST_F(ReplicationTest, AnEntityTakingTheSlotOfOneGoneIsListedAndIntroducedAsNew) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* old = new CProbe(&World(), {300.0f, 300.0f});
  const uint32_t oldId = old->GetId();
  Tick();
  // The swap happens between two ticks, so the sector holds two entities before and after, as many
  // as the old list has entries. Only once the stale entry is dropped does 1 differ from 2 and the
  // search run.
  delete old;
  auto* probe = new CProbe(&World(), {320.0f, 300.0f});
  // Same registry slot, later generation: the stale entry must not hide the new one.
  ASSERT_EQ(probe->GetId() & 0xFFFFu, oldId & 0xFFFFu);
  ASSERT_NE(probe->GetId(), oldId);
  m_Net->Clear();
  Tick();
  auto frames = FramesTo(1);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].m_Count, 2);
  EXPECT_EQ(frames[0].m_Entries[0].m_Id, ship->GetId());
  EXPECT_EQ(frames[0].m_Entries[1].m_Id, probe->GetId());
  const auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, probe->GetId());
  EXPECT_EQ(infos[0].m_Position.x, 320.0f);
  // Listed once: further ticks neither search again nor introduce it twice.
  m_Net->Clear();
  CLogCapture log;
  Tick();
  EXPECT_FALSE(log.Contains("Checking for updated entity count"));
  EXPECT_TRUE(InfosTo(1).empty());
  EXPECT_EQ(FramesTo(1)[0].m_Count, 2);
}

// Between two players' walks of one tick, a network part deletes an entity both list and
// creates one in its place (the same registry slot, likely the same memory): the second player
// is told what reading the registry and the entity would tell it, in the same bytes.
TEST_F(ReplicationTest, WhatGoesOrComesDuringTheNetworkWalkIsSeenAsTheEntityItselfSays) {
  // Walks after the first player's and before the second's; in no sector, so listed by none.
  class CMeddler : public CNetServerEntity {
   public:
    explicit CMeddler(CGameWorld* world) : CGameEntity(world), CNetServerEntity(world) { m_Type = ET_BULLET; }
    // Runs in each network walk but acts only when armed, and disarms itself first, so the swap
    // happens once. The victim is deleted before the new probe is made, which frees the registry
    // slot for it.
    void UpdateNet() override {
      if (!m_Armed) return;
      m_Armed = false;
      delete m_Victim;
      m_Victim = nullptr;
      m_Born = new CProbe(m_World, {220.0f, 200.0f});
    }
    bool m_Armed = false;
    CProbe* m_Victim = nullptr;
    CProbe* m_Born = nullptr;
  };
  // Creation order matters here, as it puts the meddler's walk between those of the two players.
  // The first tick only fills the visible lists; the messages kept for comparison are those of the
  // second tick, since m_Sent is cleared in between.
  const auto play = [this](bool reference) {
    NetUseReferenceEncoding(reference);
    TEntityPlayer<Server>* first = AddPlayer(1);
    auto* meddler = new CMeddler(&World());
    TEntityPlayer<Server>* second = AddPlayer(2, {160.0f, 150.0f});
    meddler->m_Victim = new CProbe(&World(), {200.0f, 200.0f});
    const uint32_t victimId = meddler->m_Victim->GetId();
    Tick();
    ASSERT_EQ(second->GetVisibleCount(), 3u);
    m_Net->m_Sent.clear();
    meddler->m_Victim->m_Position.x = 210.0f;
    // The victim goes in this tick, its successor comes.
    meddler->m_Armed = true;
    Tick();
    ASSERT_EQ(meddler->m_Victim, nullptr);
    ASSERT_NE(meddler->m_Born, nullptr);
    EXPECT_EQ(meddler->m_Born->GetId() & 0xFFFFu, victimId & 0xFFFFu);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < second->GetVisibleCount(); ++i) ids.push_back(second->GetVisible(i)->m_Id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{first->GetId(), second->GetId(), meddler->m_Born->GetId()}));
    const auto infos = InfosTo(2);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].m_EntityId, meddler->m_Born->GetId());
    // The first player walked before either happened: the victim moved, nothing is new.
    const auto frames = FramesTo(1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].m_Count, 3);
    EXPECT_EQ(frames[0].m_Entries[2].m_Id, victimId);
    EXPECT_EQ(frames[0].m_Entries[2].m_Changed, stNetFrameEntry::POSITION);
    EXPECT_TRUE(InfosTo(1).empty());
  };
  play(false);
  const std::vector<stSent> fast = std::move(m_Net->m_Sent);
  // The fixture is rebuilt so that both runs start from the same fresh world and hand out the same
  // ids; otherwise the bytes could not be equal.
  ServerFixture::TearDown();
  ServerFixture::SetUp();
  ASSERT_TRUE(StartServer());
  play(true);
  NetUseReferenceEncoding(false);
  const std::vector<stSent>& reference = m_Net->m_Sent;
  ASSERT_EQ(fast.size(), reference.size());
  for (size_t i = 0; i < fast.size(); ++i) {
    EXPECT_EQ(fast[i].m_PeerId, reference[i].m_PeerId) << "message " << i;
    EXPECT_EQ(fast[i].m_Bytes, reference[i].m_Bytes) << "message " << i;
  }
}

TEST_F(ReplicationTest, LeavingTheNineSectorsDropsSilentlyAndComingBackIntroducesAgain) {
  m_App.reset();
  g_pServerApp = nullptr;
  ASSERT_TRUE(StartServer());
  World().GetMap().Create(400, 100);  // four sectors across: the last is not near the first
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* probe = new CProbe(&World(), {300.0f, 300.0f});
  Tick();
  ASSERT_EQ(InfosTo(1).size(), 2u);
  // A place in the fourth sector, index 3. The player's sector is index 0 and its neighbours reach
  // only to index 1, so the probe is out of view.
  const float farX = 300.0f * CGameMap::SECTOR_LOOKUP_FACTOR + 10.0f;
  probe->SetPosition({farX, 10.0f});
  m_Net->Clear();
  Tick();
  // Leaving view is not a death, so no message tells the client; the entity is just missing from
  // the next frame. Its entry has left the list, which is why its return counts as new.
  EXPECT_TRUE(m_Net->Of(NETMSG_ENTITY_DEATH).empty());
  auto frames = FramesTo(1);
  ASSERT_EQ(frames[0].m_Count, 1);
  EXPECT_EQ(frames[0].m_Entries[0].m_Id, ship->GetId());
  probe->SetPosition({300.0f, 300.0f});
  m_Net->Clear();
  Tick();
  const auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, probe->GetId());
}

// What the nine sectors around the player hold in the order a full look lists what is missing:
// the player's sector, then the neighbours in order, each in its slot order.
std::vector<uint32_t> NineSectorOrder(CMapSector* sector) {
  std::vector<uint32_t> ids;
  const auto walk = [&](CMapSector* s) {
    // A sector at the edge of the grid lacks neighbours on some sides; those come back as null and
    // are skipped.
    if (s == nullptr) return;
    for (size_t i = 0; i < s->GetEntities().GetCapacity(); ++i)
      if (INetEntity* e = s->GetEntities().GetAt(i)) ids.push_back(e->GetId());
  };
  walk(sector);
  for (unsigned i = 0; i < CMapSector::NEIGHBOURS; ++i) walk(sector->GetNeighbour(i));
  return ids;
}

// The list a tick leaves, computed the way the Part states it from the list before: entries
// of entities gone or out of view dropped, order kept; then, when the count differs, every
// missing entity of the nine sectors appended in the order above.
std::vector<uint32_t> ExpectedVisible(CGameWorld& world, const CNetServerEntity& player,
                                      const std::vector<uint32_t>& before) {
  CMapSector* sector = player.GetSector();
  if (sector == nullptr) return before;
  if (before.empty()) return NineSectorOrder(sector);
  std::vector<uint32_t> kept;
  for (uint32_t id : before) {
    // Lookup is by full id, generation included, so an entry whose slot was taken over by a newer
    // entity is dropped instead of standing for it.
    CGameEntity* entity = world.GetRegistry().Find(id);
    INetEntity* part = entity != nullptr ? entity->GetNet() : nullptr;
    if (part != nullptr && sector->IsNear(part)) kept.push_back(id);
  }
  // The count alone decides whether to search. Say the list is 5, 6, 7, entity 6 is gone and 8 has
  // come: 5 and 7 are kept, the nine sectors hold 3, which differs from 2, and 8 is appended to
  // give 5, 7, 8.
  if (sector->GetNearbyCount() == kept.size()) return kept;
  const std::set<uint32_t> listed(kept.begin(), kept.end());
  for (uint32_t id : NineSectorOrder(sector))
    if (listed.count(id) == 0) kept.push_back(id);
  return kept;
}

std::vector<uint32_t> VisibleIds(const CNetServerEntity& player) {
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < player.GetVisibleCount(); ++i) ids.push_back(player.GetVisible(i)->m_Id);
  return ids;
}

// Entities come, go and cross sectors every tick; players change sectors now and then; a burst
// outgrows a sector's join log; the grid is replaced and everything joins the new one. After
// every tick each player's list is what a full look at the nine sectors would have made it.
TEST_F(ReplicationTest, TheListGainsWhatAFullLookWouldFindInTheSameOrder) {
  World().GetMap().Create(400, 400);  // 4 x 4 sectors
  const float sector = 100.0f * CGameMap::SECTOR_LOOKUP_FACTOR;
  std::mt19937 random(20240517u);
  const auto anywhere = [&] {
    std::uniform_real_distribution<float> at(0.0f, 4.0f * sector - 1.0f);
    return stPosition{at(random), at(random)};
  };
  const auto near = [&](const stPosition& p) {
    std::uniform_real_distribution<float> step(-3000.0f, 3000.0f);
    return stPosition{std::clamp(p.x + step(random), 0.0f, 4.0f * sector - 1.0f),
                      std::clamp(p.y + step(random), 0.0f, 4.0f * sector - 1.0f)};
  };
  // The first and third seats are in corner sectors, the second in an inner one and the fourth at
  // an edge, so the search runs with and without missing neighbours.
  const stPosition seats[] = {{100.0f, 100.0f}, {1.5f * sector, 1.5f * sector}, {3.5f * sector, 0.5f * sector},
                              {2.5f * sector, 3.5f * sector}};
  std::vector<TEntityPlayer<Server>*> players;
  for (uint32_t i = 0; i < 4; ++i) players.push_back(AddPlayer(i + 1, seats[i]));
  std::vector<CProbe*> probes;
  for (int i = 0; i < 200; ++i) probes.push_back(new CProbe(&World(), anywhere()));
  std::vector<CProbe*> burst;

  size_t appended = 0, lookedAll = 0;
  for (int tick = 0; tick < 300; ++tick) {
    std::uniform_int_distribution<int> few(0, 8);
    for (int n = few(random); n > 0; --n) probes.push_back(new CProbe(&World(), anywhere()));
    for (int n = few(random); n > 0 && !probes.empty(); --n) {
      const size_t at = std::uniform_int_distribution<size_t>(0, probes.size() - 1)(random);
      delete probes[at];
      probes.erase(probes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Makes 2 to 10 moves: an even n is a step of up to 3000 on each axis, an odd one a jump
    // anywhere on the map.
    for (int n = few(random) + 2; n > 0 && !probes.empty(); --n) {
      CProbe* probe = probes[std::uniform_int_distribution<size_t>(0, probes.size() - 1)(random)];
      probe->SetPosition(n % 2 == 0 ? near(probe->m_Position) : anywhere());
    }
    // One player moves at ticks 12, 37, 62 and so on. Players 0 and 2 have their turn at 12 and
    // 62, where tick % 50 is 12, and jump anywhere; players 1 and 3, at 37 and 87, only step
    // nearby.
    if (tick % 25 == 12) {
      TEntityPlayer<Server>* player = players[static_cast<size_t>(tick / 25) % players.size()];
      player->SetPosition(tick % 50 == 12 ? anywhere() : near(player->m_Position));
    }
    // The burst appears in one tick within 3000 of the second seat on each axis. It is deleted
    // three ticks later, so lists that took it in must drop it again and keep the rest in order.
    if (tick == 100)
      for (int i = 0; i < 2 * static_cast<int>(CMapSector::JOIN_LOG_KEEP) + 100; ++i)
        burst.push_back(new CProbe(&World(), near(seats[1])));
    if (tick == 103) {
      for (CProbe* probe : burst) delete probe;
      burst.clear();
    }
    if (tick == 200) {
      // A new grid: every entity is in no sector until it is placed again.
      World().GetMap().Create(400, 400);
      for (CProbe* probe : probes) probe->SetPosition(probe->m_Position);
      for (TEntityPlayer<Server>* player : players) player->SetPosition(player->m_Position);
    }
    std::vector<std::vector<uint32_t>> expected;
    for (TEntityPlayer<Server>* player : players) {
      // The expectation has to be worked out before the tick, from the old list and the world
      // after all moves, since the tick changes the list it starts from.
      const std::vector<uint32_t> before = VisibleIds(*player);
      expected.push_back(ExpectedVisible(World(), *player, before));
      // Counts the player ticks, out of 4 * 300 = 1200, in which the list got longer. lookedAll
      // counts those in which the expected list covers all that the nine sectors hold, and that
      // must be the full 1200.
      appended += expected.back().size() > before.size() ? 1 : 0;
      lookedAll += player->GetSector() != nullptr && player->GetSector()->GetNearbyCount() == expected.back().size();
    }
    m_Net->Clear();
    Tick();
    for (size_t i = 0; i < players.size(); ++i)
      ASSERT_EQ(VisibleIds(*players[i]), expected[i]) << "player " << i << " after tick " << tick;
  }
  // The script exercised the search: lists grew in most ticks, and every look found everything.
  EXPECT_GT(appended, 400u);
  EXPECT_EQ(lookedAll, 4u * 300u);
}

TEST_F(ReplicationTest, AnEntryRemovedByHandIsListedAndIntroducedAgain) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* probe = new CProbe(&World(), {400.0f, 400.0f});
  Tick();
  ASSERT_EQ(ship->GetVisibleCount(), 2u);
  ASSERT_EQ(ship->GetVisible(1)->m_Id, probe->GetId());
  // The probe is alive and in view, but the list now has 1 entry against 2 nearby, and that
  // difference sets off the search. Being listed anew is enough to be introduced again.
  ship->RemoveVisible(1);
  ASSERT_EQ(ship->GetVisibleCount(), 1u);
  m_Net->Clear();
  Tick();
  ASSERT_EQ(ship->GetVisibleCount(), 2u);
  EXPECT_EQ(ship->GetVisible(1)->m_Id, probe->GetId());
  const auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, probe->GetId());
}

// Bytes kept from a network walk hold only within it: a walk started by hand after the
// world's update moved the entity tells where it is now.
TEST_F(ReplicationTest, AnEntityIntroducedOutsideTheWorldsWalkIsEncodedAsItIsNow) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* probe = new CProbe(&World(), {400.0f, 400.0f});
  Tick();
  ASSERT_EQ(ship->GetVisibleCount(), 2u);
  ASSERT_EQ(ship->GetVisible(1)->m_Id, probe->GetId());
  probe->SetPosition({420.0f, 410.0f});
  // Taking the probe off the list forces a new introduction. A probe still listed would get only a
  // frame entry, and the info message is what is checked here.
  ship->RemoveVisible(1);
  m_Net->Clear();
  ship->UpdateNet();
  const auto infos = InfosTo(1);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].m_EntityId, probe->GetId());
  EXPECT_EQ(infos[0].m_Position.x, 420.0f);
  EXPECT_EQ(infos[0].m_Position.y, 410.0f);
}

TEST_F(ReplicationTest, AnEnergyUpdateOnlyWhenEnergyOrArmorChanged) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  Tick();
  EXPECT_TRUE(m_Net->Of(NETMSG_ENERGY_UPDATE).empty());
  // With the maximum equal to the energy, recharging cannot change the value during the tick, so
  // the message must hold exactly 98.
  ship->m_MaxEnergy = 98;
  ship->m_Energy = 98;
  m_Net->Clear();
  Tick();
  auto updates = m_Net->Of(NETMSG_ENERGY_UPDATE, 1);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_TRUE(updates[0]->m_Reliable);
  TNetEnergyUpdate<CNetMsgNone> update;
  ASSERT_TRUE(updates[0]->As(update));
  EXPECT_EQ(update.m_Energy, 98);
  EXPECT_EQ(update.m_Armor, ship->m_Armor);
  m_Net->Clear();
  Tick();
  EXPECT_TRUE(m_Net->Of(NETMSG_ENERGY_UPDATE).empty());
  // Armor below zero travels as 0, not as a wrapped 16-bit value.
  ship->m_Armor = -20;
  ship->m_MaxArmor = -20;
  m_Net->Clear();
  Tick();
  updates = m_Net->Of(NETMSG_ENERGY_UPDATE, 1);
  ASSERT_EQ(updates.size(), 1u);
  ASSERT_TRUE(updates[0]->As(update));
  EXPECT_EQ(update.m_Armor, 0);
}

TEST_F(ReplicationTest, EventsGoNewestFirstWithTheirEntitysCurrentPlace) {
  TEntityPlayer<Server>* ship = AddPlayer(1);
  auto* probe = new CProbe(&World(), {640.0f, 480.0f});
  DrainEvents(ship);
  // Queued as 3, 4, 5 and handled from the newest back: 5 is dropped, then 4 goes out, then 3.
  // That is why events[0] has type 4.
  ship->QueueEvent(stGameEvent(3, probe->GetId(), 99));
  stGameEvent withData(4, ship->GetId(), 99);
  const int32_t amount = 17;
  withData.SetData(&amount, sizeof(amount));
  ship->QueueEvent(withData);
  ship->QueueEvent(stGameEvent(5, 0xDEAD, 99));  // its entity does not exist: dropped
  Tick();
  const auto events = m_Net->Of(NETMSG_EVENT_INFO, 1);
  ASSERT_EQ(events.size(), 2u);
  TNetEventInfo<CNetMsgNone> first;
  TNetEventInfo<CNetMsgNone> second;
  ASSERT_TRUE(events[0]->As(first));
  ASSERT_TRUE(events[1]->As(second));
  EXPECT_EQ(first.m_EventType, 4);
  EXPECT_EQ(first.m_EntityId, ship->GetId());
  EXPECT_EQ(first.m_EntityKind, static_cast<uint32_t>(ET_PLAYER));
  ASSERT_EQ(first.GetDataCount(), 4u);
  EXPECT_EQ(NetReadU32(first.GetData()), 17u);
  EXPECT_EQ(second.m_EventType, 3);
  EXPECT_EQ(second.m_EntityId, probe->GetId());
  EXPECT_EQ(second.m_EntityKind, static_cast<uint32_t>(ET_BULLET));
  EXPECT_EQ(second.m_Position.x, 640.0f);
  EXPECT_EQ(second.m_Position.y, 480.0f);
  EXPECT_EQ(ship->GetEventCount(), 0u);
}

TEST_F(ReplicationTest, DeathsGoToThePlayersOfTheDyingEntitysSector) {
  TEntityPlayer<Server>* first = AddPlayer(1);
  TEntityPlayer<Server>* second = AddPlayer(2, {600.0f, 600.0f});
  // The third player stands 100 past the border, in the sector next to the probe's. Being a
  // neighbour is not enough: it must not be told of the death.
  const float nextSector = 100.0f * CGameMap::SECTOR_LOOKUP_FACTOR + 100.0f;
  AddPlayer(3, {nextSector, 100.0f});
  ASSERT_NE(World().GetMap().GetSectorAt({nextSector, 100.0f}), first->GetSector());
  auto* probe = new CProbe(&World(), {300.0f, 300.0f});
  const uint32_t probeId = probe->GetId();
  m_Net->Clear();
  // No tick follows: deleting the entity sends the messages at once.
  delete probe;
  auto deaths = m_Net->Of(NETMSG_ENTITY_DEATH);
  ASSERT_EQ(deaths.size(), 2u);
  std::set<uint32_t> told;
  for (const stSent* s : deaths) {
    told.insert(s->m_PeerId);
    EXPECT_TRUE(s->m_Reliable);
    TNetEntityDeath<CNetMsgNone> death;
    ASSERT_TRUE(s->As(death));
    EXPECT_EQ(death.m_EntityId, probeId);
  }
  EXPECT_EQ(told, (std::set<uint32_t>{1, 2}));
  // A dying player ship tells the others of its sector, not itself.
  m_Net->Clear();
  delete first;
  deaths = m_Net->Of(NETMSG_ENTITY_DEATH);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]->m_PeerId, 2u);
  (void)second;
}

TEST_F(ReplicationTest, ThreeHundredVisibleEntitiesArriveInFramesOfOneStamp) {
  AddPlayer(1);
  std::set<uint32_t> ids;
  // The probes stand in rows of 50. On the first tick an entry takes 16 bytes, so 300 need 4800
  // plus 75 of flags, at least five messages of 1024 bytes. Even the tick without changes needs
  // 1200 + 75 = 1275, so at least two.
  for (int i = 0; i < 299; ++i) {
    auto* probe = new CProbe(&World(), {200.0f + (i % 50) * 50.0f, 200.0f + (i / 50) * 50.0f});
    ids.insert(probe->GetId());
  }
  ids.insert(PlayerOf(1)->GetId());
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    m_Net->Clear();
    if (tick == 2)
      for (uint32_t id : ids) World().GetRegistry().Find(id)->m_Position.x += 1.0f;
    Tick();
    if (tick == 0) {
      // A multiset keeps repeats: 300 in all, together with a set equal to ids, means that each
      // entity came exactly once.
      std::multiset<uint32_t> introduced;
      for (const auto& info : InfosTo(1)) introduced.insert(info.m_EntityId);
      EXPECT_EQ(introduced.size(), 300u);
      EXPECT_EQ(std::set<uint32_t>(introduced.begin(), introduced.end()), ids);
    } else {
      EXPECT_TRUE(InfosTo(1).empty());
    }
    const auto frames = FramesTo(1);
    EXPECT_GT(frames.size(), 1u);
    std::multiset<uint32_t> sent;
    for (const stFrame& frame : frames) {
      EXPECT_LE(frame.m_Size, 1024u);
      EXPECT_GT(frame.m_Size, 0u);
      EXPECT_EQ(frame.m_Stamp, frames[0].m_Stamp);
      for (const stNetFrameEntry& e : frame.m_Entries) {
        sent.insert(e.m_Id);
        // Tick 0 lists everything with both values, in tick 1 nothing changed, and before tick 2
        // every x went up by 1, which sets only the position bit.
        EXPECT_EQ(e.m_Changed, tick == 1 ? 0 : (tick == 0 ? 3 : 1));
      }
    }
    EXPECT_EQ(sent.size(), 300u);
    EXPECT_EQ(std::set<uint32_t>(sent.begin(), sent.end()), ids);
  }
}

TEST_F(ReplicationTest, EntitiesOtherThanPlayerShipsReplicateNothing) {
  new CProbe(&World(), {300.0f, 300.0f});
  Tick();
  EXPECT_TRUE(m_Net->m_Sent.empty());
}

TEST_F(ReplicationTest, APlayerInNoSectorGetsItsEventsOnly) {
  m_App.reset();
  g_pServerApp = nullptr;
  // Started with 0, the server leaves a new ship without a sector, as the check below confirms.
  // The events queued when the ship was made still go out, but frames and introductions depend on
  // a sector.
  ASSERT_TRUE(StartServer(0));
  TEntityPlayer<Server>* ship = AddPlayer(1);
  ASSERT_EQ(ship->GetSector(), nullptr);
  Tick();
  EXPECT_FALSE(m_Net->Of(NETMSG_EVENT_INFO, 1).empty());
  EXPECT_TRUE(FramesTo(1).empty());
  EXPECT_TRUE(InfosTo(1).empty());
}

}  // namespace
