/*
 * Checks the values an entity starts with, how damage, size and animation calls change them, how
 * entity records copy their names, and how network entities enter and leave the registry and the
 * map's sectors. Entities built with a null world cover the plain arithmetic, while tests of ids,
 * sectors and log output create a CGameWorld of their own. Tests that depend on time set a fake
 * tick count before the entity reads it and switch back to the real clock at the end, because that
 * setting is shared and would carry over into later tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/core/support/TestEntities.h"

namespace {

TEST(Entity, FreshBareEntityHasTheDefaults) {
  CGameWorld world;
  CTestBareEntity e(&world);
  EXPECT_EQ(e.GetType(), 0);
  EXPECT_EQ(e.GetEnergy(), 300);
  EXPECT_EQ(e.m_MaxEnergy, 300);
  EXPECT_EQ(e.GetArmor(), 100);
  EXPECT_EQ(e.m_MaxArmor, 100);
  EXPECT_EQ(e.GetMass(), 300.0f);
  EXPECT_EQ(e.GetRadius(), 0.0f);
  EXPECT_EQ(e.GetDamage(), 0);
  EXPECT_FALSE(e.IsDead());
  EXPECT_FALSE(e.IsMarkedForRemoval());
  EXPECT_EQ(e.GetLastAttacker(), 0u);
  EXPECT_EQ(e.GetOwnerId(), 0u);
  EXPECT_EQ(e.GetName(), nullptr);
  EXPECT_EQ(e.GetConfigId(), 0u);
  EXPECT_EQ(e.GetRechargeHold(), 0u);
  EXPECT_EQ(e.GetWorld(), &world);
  EXPECT_EQ(e.GetNet(), nullptr);
  EXPECT_EQ(e.GetMotion(), nullptr);
  EXPECT_EQ(e.GetCollision(), nullptr);
  EXPECT_NE(e.GetId(), 0u);
  // The high 16 bits of an id hold the slot's generation. It is at least 1 here, so even an entity
  // in slot 0 gets a non-zero id, and 0 can stand for no entity.
  EXPECT_GE(e.GetId() >> 16, 1u);
  EXPECT_EQ(world.GetRegistry().Find(e.GetId()), &e);
  EXPECT_STREQ(e.GetAnimationName(), "");
}

TEST(Entity, FreshNetEntityHasNoSectorAndTheTick) {
  // The tick has to be faked before the entity is built, because m_LastUpdate is filled during
  // construction.
  SetFakeTickCount(12345);
  CGameWorld world;
  world.GetMap().Create(150, 150);
  CTestNetEntity e(&world);
  EXPECT_EQ(e.GetSector(), nullptr);
  EXPECT_EQ(e.m_LastUpdate, 12345u);
  EXPECT_EQ(e.GetNetId(), 0u);
  UseRealTickCount();
}

TEST(Entity, RadiusFollowsTheLargerSide) {
  CTestBareEntity e(nullptr);
  e.SetWidth(64);
  e.SetHeight(32);
  // Radius is half the larger side and is worked out again by either setter: 64 x 32 gives 32, 64
  // x 80 gives 40. The 81 x 80 case gives 40.5, which integer division would cut to 40.
  EXPECT_EQ(e.GetRadius(), 32.0f);
  e.SetHeight(80);
  EXPECT_EQ(e.GetRadius(), 40.0f);
  e.SetWidth(81);
  EXPECT_EQ(e.GetRadius(), 40.5f);
}

TEST(Entity, DistanceSq) {
  CTestBareEntity a(nullptr);
  CTestBareEntity b(nullptr);
  b.m_Position = {3.0f, 4.0f};
  // Entity a still sits at its starting position (0, 0), so the result is 3 * 3 + 4 * 4 = 25. A
  // null partner gives -1, a value no squared distance can take.
  EXPECT_EQ(a.DistanceSq(&b), 25.0f);
  EXPECT_EQ(b.DistanceSq(&a), 25.0f);
  EXPECT_EQ(a.DistanceSq(nullptr), -1.0f);
}

TEST(Entity, TakeDamageAndAnimation) {
  CTestBareEntity e(nullptr);
  // Damage comes off energy alone: 300 - 50 = 250, while armor stays at 100.
  e.TakeDamage(50, 77);
  EXPECT_EQ(e.GetEnergy(), 250);
  EXPECT_EQ(e.GetArmor(), 100);
  EXPECT_EQ(e.GetLastAttacker(), 77u);
  // The three counters are made non-zero first, so the zeros below show that SetAnimation restarts
  // the playback.
  e.m_Frame = 5;
  e.m_Ticks = 9;
  e.m_Loops = 2;
  e.SetAnimation("Light", "Normal");
  EXPECT_STREQ(e.GetAnimationName(), "Normal");
  EXPECT_EQ(e.m_SetName, "Light");
  EXPECT_EQ(e.m_Frame, 0);
  EXPECT_EQ(e.m_Ticks, 0u);
  EXPECT_EQ(e.m_Loops, 0);
}

TEST(Entity, TakeDamageSaturatesAtTheEndsOfTheRange) {
  CTestBareEntity e(nullptr);
  // The first hit still fits: 300 - 2147483647 = -2147483347. The second would fall below
  // INT32_MIN and is held there.
  e.TakeDamage(INT32_MAX, 1);
  e.TakeDamage(INT32_MAX, 1);
  EXPECT_EQ(e.GetEnergy(), INT32_MIN);
  // Negative damage adds energy. INT32_MIN - INT32_MIN is exactly 0, although the amount cannot be
  // negated within 32 bits.
  e.TakeDamage(INT32_MIN, 2);
  EXPECT_EQ(e.GetEnergy(), 0);
  // From 0 the result would be 2147483648, one above INT32_MAX, so the first of these calls
  // already reaches the upper limit and the second stays on it.
  e.TakeDamage(INT32_MIN, 2);
  e.TakeDamage(INT32_MIN, 2);
  EXPECT_EQ(e.GetEnergy(), INT32_MAX);
  EXPECT_EQ(e.GetLastAttacker(), 2u);
}

TEST(Entity, HoldRechargeIsTwoSecondsAhead) {
  SetFakeTickCount(1000);
  CTestBareEntity e(nullptr);
  e.HoldRecharge();
  EXPECT_EQ(e.GetRechargeHold(), 3000u);
  UseRealTickCount();
}

TEST(EntityName, CopiesNeverShareTheName) {
  char borrowed[] = "Pilot";
  CEntityInfo a;
  a.SetName(borrowed);
  ASSERT_NE(a.GetName(), nullptr);
  EXPECT_NE(a.GetName(), borrowed);
  borrowed[0] = 'X';
  EXPECT_STREQ(a.GetName(), "Pilot");

  CEntityInfo b;
  // The target already owns a name, so Copy has to replace one and not merely fill an empty field.
  b.SetName("Other");
  b.Copy(a);
  EXPECT_STREQ(b.GetName(), "Pilot");
  EXPECT_NE(b.GetName(), a.GetName());

  CEntityInfo c(a);
  EXPECT_STREQ(c.GetName(), "Pilot");
  EXPECT_NE(c.GetName(), a.GetName());

  CEntityInfo d;
  d = a;
  d = d;  // self-assignment keeps the name
  EXPECT_STREQ(d.GetName(), "Pilot");
  d.Copy(d);
  EXPECT_STREQ(d.GetName(), "Pilot");
  // The argument is the record's own buffer. SetName must finish copying it before the old buffer
  // is freed, or it would read released memory.
  d.SetName(d.GetName());
  EXPECT_STREQ(d.GetName(), "Pilot");

  CEntityInfo none;
  // A source without a name clears the target's name; the old one is not kept.
  d.Copy(none);
  EXPECT_EQ(d.GetName(), nullptr);
  // Every copy frees only its own buffer: ASan reports a double free otherwise.
}

TEST(EntityName, CopySkipsOnlyTheReplicationBytes) {
  CEntityInfo a;
  a.m_Type = 7;
  a.m_Id = 65540;
  a.m_Position = {1.5f, 2.5f};
  a.m_Width = 10;
  a.m_Height = 12;
  a.m_Angle = 0.5f;
  a.m_Velocity = CVector(3.0f, -4.0f);
  a.m_Radius = 6.0f;
  a.m_Mass = 10.0f;
  a.m_Damage = 20;
  a.m_Energy = 30;
  a.m_Armor = 40;
  a.m_MaxEnergy = 50;
  a.m_MaxArmor = 60;
  a.m_Remove = 1;
  a.m_Dead = 1;
  a.m_LastAttacker = 70;
  a.m_Owner = 80;
  a.m_ConfigId = 5;
  // Both replication bytes are non-zero in the source, so the zeros found in the fresh target at
  // the end show that Copy did not carry them over.
  a.m_NetChanged = 3;
  a.m_NetNew = 1;
  CEntityInfo b;
  b.Copy(a);
  EXPECT_EQ(b.m_Type, 7);
  EXPECT_EQ(b.m_Id, 65540u);
  EXPECT_EQ(b.m_Position.x, 1.5f);
  EXPECT_EQ(b.m_Position.y, 2.5f);
  EXPECT_EQ(b.m_Width, 10);
  EXPECT_EQ(b.m_Height, 12);
  EXPECT_EQ(b.m_Angle, 0.5f);
  EXPECT_EQ(b.m_Velocity.GetX(), 3.0f);
  EXPECT_EQ(b.m_Velocity.GetY(), -4.0f);
  EXPECT_EQ(b.m_Radius, 6.0f);
  EXPECT_EQ(b.m_Mass, 10.0f);
  EXPECT_EQ(b.m_Damage, 20);
  EXPECT_EQ(b.m_Energy, 30);
  EXPECT_EQ(b.m_Armor, 40);
  EXPECT_EQ(b.m_MaxEnergy, 50);
  EXPECT_EQ(b.m_MaxArmor, 60);
  EXPECT_EQ(b.m_Remove, 1);
  EXPECT_EQ(b.m_Dead, 1);
  EXPECT_EQ(b.m_LastAttacker, 70u);
  EXPECT_EQ(b.m_Owner, 80u);
  EXPECT_EQ(b.m_ConfigId, 5u);
  EXPECT_EQ(b.m_NetChanged, 0);
  EXPECT_EQ(b.m_NetNew, 0);
}

TEST(EntityName, EntityFreesItsName) {
  CGameWorld world;
  auto* e = new CTestBareEntity(&world);
  e->SetName("Somebody");
  EXPECT_STREQ(e->GetName(), "Somebody");
  delete static_cast<CGameEntity*>(e);  // leak or double free shows under ASan
}

TEST(NetEntity, DeletionPrintsTheIdAndLeavesEverything) {
  CGameWorld world;
  world.GetMap().Create(150, 150);
  auto* e = new CTestEntity(&world);
  PlaceAt(e, 100.0f, 100.0f);
  CMapSector* sector = world.GetMap().GetSectorByIndex(0, 0);
  ASSERT_EQ(e->GetSector(), sector);
  // A sector's nearby count takes in entities of the adjoining sectors as well as its own.
  // Deletion therefore has to lower the count of the diagonal neighbour (1, 1) too, which is
  // checked last.
  EXPECT_EQ(sector->GetNearbyCount(), 1);
  // The id is saved now because the entity can no longer be asked for it after the delete.
  const uint32_t id = e->GetId();
  CLogCapture log;
  delete static_cast<CGameEntity*>(e);
  EXPECT_EQ(log.Text(), "Network entity: " + std::to_string(id) + " deleted.\n");
  EXPECT_EQ(world.GetRegistry().Find(id), nullptr);
  EXPECT_EQ(sector->GetEntities().CountEntries(), 0u);
  EXPECT_EQ(sector->GetNearbyCount(), 0);
  EXPECT_EQ(world.GetMap().GetSectorByIndex(1, 1)->GetNearbyCount(), 0);
}

TEST(NetEntity, LargeIdsPrintUnsigned) {
  CGameWorld world;
  world.GetRegistry().Grow();
  // A slot's generation goes up by one when the slot is handed out: 0xFFFE becomes 0xFFFF, and
  // with slot index 0 the id is 0xFFFF0000, or 4294901760 in decimal.
  world.GetRegistry().SetFreeSlotGeneration(0, 0, 0xFFFE);
  auto* e = new CTestNetEntity(&world);
  // Ids whose high half is above 0x7FFF must not print as negative numbers.
  ASSERT_EQ(e->GetId(), 0xFFFF0000u);
  CLogCapture log;
  delete static_cast<CGameEntity*>(e);
  EXPECT_EQ(log.Text(), "Network entity: 4294901760 deleted.\n");
}

TEST(NetEntity, SetPositionMovesBetweenSectors) {
  CGameWorld world;
  world.GetMap().Create(250, 120);  // 3 x 2 sectors
  CMapSector* s00 = world.GetMap().GetSectorByIndex(0, 0);
  CMapSector* s10 = world.GetMap().GetSectorByIndex(1, 0);
  CMapSector* s20 = world.GetMap().GetSectorByIndex(2, 0);
  CTestNetEntity e(&world);
  PlaceAt(&e, 10.0f, 10.0f);
  EXPECT_EQ(e.GetSector(), s00);
  // The entity counts in its own sector and in the one beside it, but not in s20, which lies two
  // columns away.
  EXPECT_EQ(s00->GetNearbyCount(), 1);
  EXPECT_EQ(s10->GetNearbyCount(), 1);
  EXPECT_EQ(s20->GetNearbyCount(), 0);

  PlaceAt(&e, 10.0f, 10.0f);  // same position twice: listed once
  EXPECT_EQ(s00->GetEntities().CountEntries(), 1u);
  EXPECT_EQ(s00->GetNearbyCount(), 1);

  // Sector column 1 starts at x = 9600, so this crosses the border. The move takes the entity out
  // of the counts around s00 and adds it around s10. Sectors s00 and s10 belong to both groups and
  // must end at 1, neither 2 nor 0, while s20 comes into range for the first time.
  PlaceAt(&e, 9700.0f, 10.0f);
  EXPECT_EQ(e.GetSector(), s10);
  EXPECT_EQ(s00->GetEntities().CountEntries(), 0u);
  EXPECT_EQ(s10->GetEntities().CountEntries(), 1u);
  EXPECT_EQ(s00->GetNearbyCount(), 1);  // neighbour of s10
  EXPECT_EQ(s10->GetNearbyCount(), 1);
  EXPECT_EQ(s20->GetNearbyCount(), 1);

  // Outside the grid: the position is stored, the sector stays.
  PlaceAt(&e, -500.0f, 10.0f);
  EXPECT_EQ(e.m_Position.x, -500.0f);
  EXPECT_EQ(e.GetSector(), s10);
  EXPECT_EQ(s10->GetEntities().CountEntries(), 1u);
}

}  // namespace
