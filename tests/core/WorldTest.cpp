#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

namespace {

// Logs every call the world makes, tagged with its name.
class CRecorder : public CMotionNormal, public CCollisionNormal, public CTestNet, public IThink {
 public:
  CRecorder(CGameWorld* world, std::vector<std::string>* log, std::string name)
      : CGameEntity(world), CMotionNormal(world), CCollisionNormal(world), CTestNet(world), IThink(world),
        m_Log(log), m_Name(std::move(name)) {}
  void UpdateNet() override {
    m_Log->push_back("net " + m_Name);
    CTestNet::UpdateNet();
  }
  void Move(float dt) override { m_Log->push_back("move " + m_Name + (dt == 1.0f ? "" : " bad dt")); }
  void Collide(float dt) override { m_Log->push_back("collide " + m_Name + (dt == 1.0f ? "" : " bad dt")); }
  void Think() override {
    m_Log->push_back("think " + m_Name);
    if (m_OnThink) m_OnThink();
  }

  std::vector<std::string>* m_Log;
  std::string m_Name;
  std::function<void()> m_OnThink;
};

TEST(World, ServerUpdateRunsTheFivePassesInOrder) {
  CLogCapture out;
  CGameWorld world;
  std::vector<std::string> log;
  auto* a = new CRecorder(&world, &log, "a");
  new CRecorder(&world, &log, "b");
  a->m_OnThink = [a] { a->MarkForRemoval(); };
  const uint32_t aId = a->GetId();
  world.Update();
  const std::vector<std::string> expected = {"net a",     "net b",     "move a",  "move b",
                                             "collide a", "collide b", "think a", "think b"};
  EXPECT_EQ(log, expected);
  // The flagged entity was deleted after the thinks, and only it.
  EXPECT_EQ(world.GetRegistry().Find(aId), nullptr);
  EXPECT_EQ(out.Count("deleted.\n"), 1u);
  log.clear();
  world.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"net b", "move b", "collide b", "think b"}));
}

TEST(World, EntitiesCreatedInAPassAreVisitedWhenTheirSlotComesLater) {
  CLogCapture out;
  CGameWorld world;
  std::vector<std::string> log;
  std::vector<CRecorder*> first;
  for (int i = 0; i < 10; ++i) first.push_back(new CRecorder(&world, &log, "e" + std::to_string(i)));
  // e9's think fires a projectile: the pool opens a second block, and the walk reaches it.
  int shots = 0;
  first[9]->m_OnThink = [&] {
    if (shots++ == 0) new CRecorder(&world, &log, "shot");
  };
  world.Update();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "think shot");
  EXPECT_EQ(world.GetThinkList().GetBlockCount(), 2);

  // An entity created into a slot the walk has already passed waits for the next pass.
  log.clear();
  delete static_cast<CGameEntity*>(first[0]);
  first[0] = nullptr;
  bool fired = false;
  first[5]->m_OnThink = [&] {
    if (!fired) new CRecorder(&world, &log, "late");
    fired = true;
  };
  world.Update();
  int lateThinks = 0;
  for (const std::string& s : log) lateThinks += s == "think late";
  EXPECT_EQ(lateThinks, 0);
  log.clear();
  world.Update();
  lateThinks = 0;
  for (const std::string& s : log) lateThinks += s == "think late";
  EXPECT_EQ(lateThinks, 1);
}

TEST(World, RemovalPassDeletesEveryFlaggedEntity) {
  CLogCapture out;
  CGameWorld world;
  world.GetMap().Create(150, 150);
  std::vector<uint32_t> ids;
  for (int i = 0; i < 25; ++i) {
    auto* e = new CTestEntity(&world);
    PlaceAt(e, 100.0f + i, 100.0f);
    if (i % 2 == 0) e->MarkForRemoval();
    ids.push_back(e->GetId());
  }
  world.Update();
  for (int i = 0; i < 25; ++i) {
    CGameEntity* found = world.GetRegistry().Find(ids[static_cast<size_t>(i)]);
    if (i % 2 == 0) {
      EXPECT_EQ(found, nullptr) << i;
    } else {
      ASSERT_NE(found, nullptr) << i;
      // Flagged entities still took part in the whole tick before going.
      EXPECT_EQ(static_cast<CTestEntity*>(found->GetNet())->m_Thinks, 1);
    }
  }
  EXPECT_EQ(world.GetNetEntities().CountEntries(), 12u);
  EXPECT_EQ(world.GetMotionList().CountEntries(), 12u);
  EXPECT_EQ(world.GetMap().GetSectorByIndex(0, 0)->GetEntities().CountEntries(), 12u);
  EXPECT_EQ(world.GetMap().GetSectorByIndex(1, 1)->GetNearbyCount(), 12);
}

TEST(World, ClientUpdateRunsOnlyTheNetworkPartAndSurvivesSelfDeletion) {
  CLogCapture out;
  CGameWorld world;
  world.GetMap().Create(150, 150);
  auto* a = new CTestEntity(&world);
  auto* b = new CTestEntity(&world);
  auto* c = new CTestEntity(&world);
  PlaceAt(a, 100.0f, 100.0f);
  a->m_Velocity = CVector(5.0f, 0.0f);
  // b times out and deletes itself, as a client entity does; it also deletes c, which comes
  // later in the walk.
  b->m_OnUpdateNet = [&] {
    delete static_cast<CGameEntity*>(c);
    delete static_cast<CGameEntity*>(b);
  };
  world.UpdateNetEntities();
  EXPECT_EQ(a->m_NetUpdates, 1);
  EXPECT_EQ(a->m_Thinks, 0);
  EXPECT_EQ(a->m_Position.x, 100.0f);  // the client moves nothing itself
  EXPECT_EQ(world.GetNetEntities().CountEntries(), 1u);
  world.UpdateNetEntities();
  EXPECT_EQ(a->m_NetUpdates, 2);
}

TEST(World, FindNetEntityAndFindPlayer) {
  CLogCapture out;
  CGameWorld world;
  auto* plain = new CTestNetEntity(&world);  // net id 0, like every server entity
  auto* a = new CTestNetEntity(&world);
  auto* b = new CTestNetEntity(&world);
  a->SetNetId(700000);
  b->SetNetId(700000);
  EXPECT_EQ(world.FindNetEntity(0), nullptr);
  EXPECT_EQ(world.FindNetEntity(700000), a);  // first in list order
  EXPECT_EQ(world.FindNetEntity(700001), nullptr);
  (void)plain;

  // Server side: players are found by the connection they were created for.
  auto* p1 = new CTestPlayer(&world, 1);
  auto* p2 = new CTestPlayer(&world, 2);
  EXPECT_EQ(world.FindPlayer(2), p2);
  EXPECT_EQ(world.FindPlayer(1), p1);
  EXPECT_EQ(world.FindPlayer(3), nullptr);
  EXPECT_EQ(world.FindPlayer(0), nullptr);  // every server player has net id 0
  // Client side: connection id 0, found by the server's id.
  auto* replica = new CTestPlayer(&world, 0);
  replica->SetNetId(65539);
  EXPECT_EQ(world.FindPlayer(65539), replica);
  EXPECT_EQ(world.FindPlayer(0), nullptr);
  delete static_cast<CGameEntity*>(p2);
  EXPECT_EQ(world.FindPlayer(2), nullptr);
  EXPECT_EQ(world.GetPlayers().CountEntries(), 2u);
  EXPECT_EQ(world.GetPlayers().FindById(p1->GetId()), p1);
  // A key held as one player's connection id and another's net id: the first in list order.
  auto* early = new CTestPlayer(&world, 7);    // the slot p2 left, before the replica
  auto* late = new CTestPlayer(&world, 65539);  // after the replica
  EXPECT_EQ(world.FindPlayer(65539), replica);
  early->SetNetId(65539);
  EXPECT_EQ(world.FindPlayer(65539), early);
  EXPECT_EQ(world.FindPlayer(7), early);
  replica->SetNetId(0);
  early->SetNetId(0);
  EXPECT_EQ(world.FindPlayer(65539), late);
}

TEST(World, SizeComesFromTheMap) {
  CGameWorld world;
  EXPECT_EQ(world.GetWidth(), 0);
  world.GetMap().Create(250, 120);
  EXPECT_EQ(world.GetWidth(), 250);
  EXPECT_EQ(world.GetHeight(), 120);
}

TEST(Pool, BlocksOfTenInSlotOrder) {
  CGameWorld world;
  TEntityPool<CGameEntity> pool;
  EXPECT_EQ(pool.GetCapacity(), 0u);
  EXPECT_EQ(pool.GetAt(0), nullptr);
  std::vector<CTestBareEntity*> e;
  for (int i = 0; i < 11; ++i) {
    e.push_back(new CTestBareEntity(&world));
    ASSERT_TRUE(pool.Add(e.back()));
    EXPECT_EQ(pool.GetBlockCount(), i < 10 ? 1 : 2) << i;
  }
  EXPECT_EQ(pool.GetCapacity(), 20u);
  EXPECT_EQ(pool.GetAt(10), e[10]);
  EXPECT_EQ(pool.GetAt(11), nullptr);
  EXPECT_EQ(pool.GetAt(20), nullptr);
  EXPECT_EQ(pool.GetAt(1000), nullptr);

  EXPECT_TRUE(pool.Remove(e[4]));
  EXPECT_FALSE(pool.Remove(e[4]));
  EXPECT_FALSE(pool.Remove(nullptr));
  EXPECT_EQ(pool.GetAt(4), nullptr);
  auto* reuse = new CTestBareEntity(&world);
  pool.Add(reuse);
  EXPECT_EQ(pool.GetAt(4), reuse);  // the freed slot comes first
  auto* next = new CTestBareEntity(&world);
  pool.Add(next);
  EXPECT_EQ(pool.GetAt(11), next);
  EXPECT_EQ(pool.FindById(e[7]->GetId()), e[7]);
  EXPECT_EQ(pool.FindById(12345), nullptr);
  pool.Grow();
  EXPECT_EQ(pool.GetCapacity(), 30u);
  EXPECT_EQ(pool.CountEntries(), 12u);
}

// Removal goes straight to the slot remembered for the entity's registry index; where that
// slot holds another entity (one without an id, a later one in a reused registry slot) or the
// entity is listed twice, it still frees the first entry of exactly that entity.
TEST(Pool, RemovalFindsExactlyTheEntitysFirstEntry) {
  CGameWorld world;
  TEntityPool<CGameEntity> pool;
  CTestBareEntity loose(nullptr);  // id 0: the same registry index as the world's first entity
  auto* first = new CTestBareEntity(&world);
  ASSERT_EQ(first->GetId() & 0xFFFF, 0u);
  pool.Add(first);
  pool.Add(&loose);
  auto* twice = new CTestBareEntity(&world);
  pool.Add(twice);
  pool.Add(twice);
  EXPECT_TRUE(pool.Remove(first));
  EXPECT_EQ(pool.GetAt(0), nullptr);
  EXPECT_EQ(pool.GetAt(1), &loose);
  EXPECT_TRUE(pool.Remove(twice));
  EXPECT_EQ(pool.GetAt(2), nullptr);
  EXPECT_EQ(pool.GetAt(3), twice);
  EXPECT_TRUE(pool.Remove(twice));
  EXPECT_FALSE(pool.Remove(twice));
  // The registry hands index 0 to a new entity; the old remembered slot now holds another.
  delete first;
  auto* reused = new CTestBareEntity(&world);
  ASSERT_EQ(reused->GetId() & 0xFFFF, 0u);
  pool.Add(reused);
  EXPECT_EQ(pool.GetAt(0), reused);
  EXPECT_TRUE(pool.Remove(&loose));
  EXPECT_EQ(pool.GetAt(0), reused);
  EXPECT_TRUE(pool.Remove(reused));
  EXPECT_EQ(pool.CountEntries(), 0u);
}

TEST(Pool, RemovalGoesThroughTheEntity) {
  CLogCapture out;
  CGameWorld world;
  auto* e = new CTestEntity(&world);
  TEntityPool<INetEntity> pool;
  pool.Add(e);
  // Any part of the entity removes its entry.
  CGameEntity* base = e;
  IMotion* motion = e->GetMotion();
  EXPECT_FALSE(pool.Remove(new CTestBareEntity(&world)));
  EXPECT_TRUE(pool.Remove(motion));
  EXPECT_EQ(pool.CountEntries(), 0u);
  pool.Add(e);
  EXPECT_TRUE(pool.Remove(base));
}

}  // namespace
