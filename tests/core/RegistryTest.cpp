#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/EntityRegistry.h"
#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

namespace {

TEST(Registry, IdSequenceAndStaleIds) {
  CGameWorld world;
  auto* a = new CTestBareEntity(&world);
  auto* b = new CTestBareEntity(&world);
  auto* c = new CTestBareEntity(&world);
  EXPECT_EQ(a->GetId(), 65536u);
  EXPECT_EQ(b->GetId(), 65537u);
  EXPECT_EQ(c->GetId(), 65538u);
  delete b;
  EXPECT_EQ(world.GetRegistry().Find(65537), nullptr);
  auto* d = new CTestBareEntity(&world);
  EXPECT_EQ(d->GetId(), 131073u);
  EXPECT_EQ(world.GetRegistry().Find(65537), nullptr);
  EXPECT_EQ(world.GetRegistry().Find(131073), d);
  // A stale id does not free the new occupant.
  world.GetRegistry().Remove(65537);
  EXPECT_EQ(world.GetRegistry().Find(131073), d);
  EXPECT_EQ(world.GetRegistry().Find(0), nullptr);
}

TEST(Registry, EleventhEntityOpensASecondBlock) {
  CGameWorld world;
  std::vector<CTestBareEntity*> entities;
  for (int i = 0; i < 10; ++i) entities.push_back(new CTestBareEntity(&world));
  EXPECT_EQ(world.GetRegistry().GetBlockCount(), 1);
  entities.push_back(new CTestBareEntity(&world));
  EXPECT_EQ(world.GetRegistry().GetBlockCount(), 2);
  EXPECT_EQ(entities[10]->GetId(), 65536u + 10);
  EXPECT_EQ(world.GetRegistry().GetSlot(1, 0), entities[10]);
  EXPECT_EQ(world.GetRegistry().GetSlot(1, 1), nullptr);
  EXPECT_EQ(world.GetRegistry().GetSlot(0, 10), nullptr);
  EXPECT_EQ(world.GetRegistry().GetSlot(2, 0), nullptr);
  // A freed slot in the first block is reused before the second block's free slots.
  delete entities[3];
  auto* again = new CTestBareEntity(&world);
  EXPECT_EQ(again->GetId() & 0xFFFF, 3u);
  EXPECT_EQ(world.GetRegistry().GetSlot(0, 3), again);
}

TEST(Registry, GenerationCyclesWithoutAZeroHighHalf) {
  CGameWorld world;
  CEntityRegistry& reg = world.GetRegistry();
  const struct {
    uint16_t generation;
    uint32_t high;
  } rows[] = {{0, 1}, {1, 2}, {0x7FFF, 0x8000}, {0xFFFE, 0xFFFF}, {0xFFFF, 1}};
  for (const auto& row : rows) {
    auto* e = new CTestBareEntity(&world);
    const uint32_t index = e->GetId() & 0xFFFF;
    delete e;
    ASSERT_TRUE(reg.SetFreeSlotGeneration(static_cast<uint16_t>(index / 10), static_cast<uint16_t>(index % 10),
                                          row.generation));
    auto* f = new CTestBareEntity(&world);
    EXPECT_EQ(f->GetId(), (row.high << 16) | index) << row.generation;
    EXPECT_EQ(reg.Find(f->GetId()), f);
    delete f;
  }
  // Freeing the id with high half 0xFFFF and reusing the slot goes back to 1.
  auto* e = new CTestBareEntity(&world);
  const uint32_t index = e->GetId() & 0xFFFF;
  delete e;
  reg.SetFreeSlotGeneration(static_cast<uint16_t>(index / 10), static_cast<uint16_t>(index % 10), 0xFFFE);
  auto* g = new CTestBareEntity(&world);
  EXPECT_EQ(g->GetId() >> 16, 0xFFFFu);
  delete g;
  auto* h = new CTestBareEntity(&world);
  EXPECT_EQ(h->GetId(), (1u << 16) | index);
}

TEST(Registry, HoldsAtMost65536Entities) {
  CLogCapture log;
  auto world = std::make_unique<CGameWorld>();
  std::vector<CTestBareEntity*> entities;
  entities.reserve(65536);
  for (unsigned i = 0; i < 65536; ++i) entities.push_back(new CTestBareEntity(world.get()));
  EXPECT_EQ(entities.back()->GetId(), (1u << 16) | 65535u);
  EXPECT_EQ(world->GetRegistry().Find(entities.back()->GetId()), entities.back());
  EXPECT_EQ(world->GetRegistry().GetSlot(6553, 5), entities.back());
  EXPECT_EQ(world->GetRegistry().GetSlot(6553, 6), nullptr);
  {
    CTestBareEntity extra(world.get());
    EXPECT_EQ(extra.GetId(), 0u);
    EXPECT_TRUE(log.Contains("Entity registry is full"));
    // An unregistered entity's destructor must not free slot 0's entity.
  }
  EXPECT_EQ(world->GetRegistry().Find(65536u), entities[0]);
  world.reset();  // deletes all 65536
}

// Counts deletions and looks itself up while being deleted by the registry.
class CProbeEntity : public CGameEntity {
 public:
  CProbeEntity(CGameWorld* world, int* deleted, uint32_t* probe, CGameEntity** seen)
      : CGameEntity(world), m_Deleted(deleted), m_Probe(probe), m_Seen(seen) {}
  ~CProbeEntity() override {
    ++*m_Deleted;
    if (*m_Probe != 0) *m_Seen = m_World->GetRegistry().Find(*m_Probe);
  }
  int* m_Deleted;
  uint32_t* m_Probe;
  CGameEntity** m_Seen;
};

TEST(Registry, DestructionDeletesEveryEntityAndFindsNothingMeanwhile) {
  int deleted = 0;
  uint32_t probe = 0;
  CGameEntity* seen = reinterpret_cast<CGameEntity*>(1);
  {
    CGameWorld world;
    for (int i = 0; i < 25; ++i) new CProbeEntity(&world, &deleted, &probe, &seen);
    probe = 65536 + 24;  // the last entity, still registered when the first is deleted
    EXPECT_NE(world.GetRegistry().Find(probe), nullptr);
  }
  EXPECT_EQ(deleted, 25);
  EXPECT_EQ(seen, nullptr);
}

TEST(Registry, WorldDestructionDeletesComposedEntitiesBeforeTheLists) {
  // Composed entities leave every list and their sector in their destructors: the lists and the
  // map must still exist then (ASan reports a use after free otherwise).
  CLogCapture log;
  {
    CGameWorld world;
    world.GetMap().Create(150, 150);
    for (int i = 0; i < 15; ++i) PlaceAt(new CTestEntity(&world), 50.0f * i, 50.0f);
    new CTestNetEntity(&world);
  }
  EXPECT_EQ(log.Count("deleted.\n"), 16u);
}

}  // namespace
