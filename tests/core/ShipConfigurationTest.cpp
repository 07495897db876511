/*
 * Checks the shared weapon and ship tables, the objects that read them, and the name tables for
 * scripts and icons. The tables are static members of CShipConfiguration, so a write in one test
 * would be seen by the next; the ShipTables fixture resets them around each test. Weapon and
 * Config setters change only a local record, which reaches a table through SetWeaponData or
 * SetConfigData. Reads outside a table answer with record 0, while writes outside it are dropped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/EntityInfo.h"
#include "core/ShipConfiguration.h"

namespace {

using Weapon = CShipConfiguration::Weapon;
using Config = CShipConfiguration::Config;

class ShipTables : public ::testing::Test {
 protected:
  // Resetting first makes a test independent of what ran before it; the reset in TearDown keeps
  // its writes from tests that do not use this fixture.
  void SetUp() override { CShipConfiguration::ResetTables(); }
  void TearDown() override { CShipConfiguration::ResetTables(); }
};

struct stWeaponRow {
  unsigned index;
  Weapon expected;
};

// The built-in table, and indexes outside it answering with record 0.
const stWeaponRow kWeaponRows[] = {
    {0, {0, 0, 0, 0, 0}},        {1, {1, 15, 50, 30, 350}},     {2, {2, 0, 0, 50, 150}},
    {3, {3, 0, 0, 10, 300}},     {4, {4, 60, 175, 20, 1000}},   {5, {5, 60, 0, 20, 0}},
    {6, {6, 5, 50, 10, 500}},    {7, {7, 10, 15, 50, 200}},     {8, {8, 15, 0, 25, 100}},
    {9, {9, 10, 75, 100, 350}},  {10, {10, 20, 125, 50, 500}},  {11, {11, 30, 100, 60, 500}},
    {12, {12, 45, 150, 150, 750}}, {13, {13, 20, 125, 60, 300}}, {14, {14, 30, 100, 200, 700}},
    {15, {15, 35, 115, 15, 650}}, {16, {16, 30, 125, 50, 450}},  {17, {17, 60, 250, 100, 1500}},
    {18, {18, 60, 175, 80, 1000}}, {19, {19, 60, 175, 20, 1000}}, {20, {20, 60, 175, 20, 2000}},
    {21, {0, 0, 0, 0, 0}},       {22, {0, 0, 0, 0, 0}},         {65535, {0, 0, 0, 0, 0}},
};

TEST_F(ShipTables, WeaponRecordsByIndex) {
  for (const stWeaponRow& row : kWeaponRows) {
    SCOPED_TRACE(row.index);
    // The lookup takes 16 bits, so 65535 in the last row is the largest index it can be asked for.
    const Weapon* w = CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(row.index));
    ASSERT_NE(w, nullptr);
    // Compares addresses: the lookup must return the table's own entry, not a copy. Index 20 gives
    // entry 20, while 21 gives entry 0.
    EXPECT_EQ(w, &CShipConfiguration::m_WeaponStats[row.index < 21 ? row.index : 0]);
    EXPECT_EQ(w->m_Kind, row.expected.m_Kind);
    EXPECT_EQ(w->m_Second, row.expected.m_Second);
    EXPECT_EQ(w->m_EnergyCost, row.expected.m_EnergyCost);
    EXPECT_EQ(w->m_Damage, row.expected.m_Damage);
    EXPECT_EQ(w->m_RefireDelay, row.expected.m_RefireDelay);
  }
}

// What one configuration id should give by two routes: the record from GetConfigData, and the type
// name and loadout from CEntityInfo. loadoutSize counts the filled slots at the front and the rest
// are 0, so {8, 9, 11, 20, 0, 0} has size 4.
struct stConfigRow {
  uint32_t id;
  CShipConfiguration::ShipType builtInType;
  const char* typeName;
  int loadoutSize;
  int32_t loadout[6];
};

const stConfigRow kConfigRows[] = {
    {0, CShipConfiguration::ST_Light, "Light", 4, {8, 9, 11, 20, 0, 0}},
    {1, CShipConfiguration::ST_Light, "Light", 5, {7, 6, 12, 9, 18, 0}},
    {2, CShipConfiguration::ST_Light, "Light", 6, {6, 8, 13, 11, 14, 17}},
    {3, CShipConfiguration::ST_Medium, "Medium", 6, {7, 6, 9, 10, 16, 17}},
    {4, CShipConfiguration::ST_Medium, "Medium", 6, {9, 8, 6, 19, 10, 14}},
    {5, CShipConfiguration::ST_Medium, "Medium", 5, {10, 7, 13, 16, 17, 0}},
    {6, CShipConfiguration::ST_Heavy, "Heavy", 6, {7, 9, 12, 15, 13, 19}},
    {7, CShipConfiguration::ST_Heavy, "Heavy", 6, {10, 6, 13, 20, 14, 16}},
    {8, CShipConfiguration::ST_Heavy, "Heavy", 6, {9, 10, 15, 19, 18, 17}},
    // Outside the table: record 0's answers for lookups, "Light" and an empty loadout.
    {9, CShipConfiguration::ST_Light, "Light", 0, {0, 0, 0, 0, 0, 0}},
    {100, CShipConfiguration::ST_Light, "Light", 0, {0, 0, 0, 0, 0, 0}},
    {0xFFFFFFFFu, CShipConfiguration::ST_Light, "Light", 0, {0, 0, 0, 0, 0, 0}},
};

TEST_F(ShipTables, ConfigurationsAndLoadoutsById) {
  for (const stConfigRow& row : kConfigRows) {
    SCOPED_TRACE(row.id);
    const Config* c = CShipConfiguration::GetConfigData(row.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, &CShipConfiguration::m_ShipConfig[row.id < 9 ? row.id : 0]);
    EXPECT_EQ(c->m_ShipType, row.builtInType);
    // The built-in records hold no energy, armor, thrust or turn rate; in these tests other values
    // arrive only through SetConfigData.
    EXPECT_EQ(c->m_Energy, 0);
    EXPECT_EQ(c->m_Armor, 0);
    EXPECT_EQ(c->m_Thrust, 0.0f);
    EXPECT_EQ(c->m_TurnRate, 0.0f);
    CEntityInfo info;
    info.SetConfigId(row.id);
    EXPECT_STREQ(info.GetShipTypeName(), row.typeName);
    // The two routes differ outside the table: id 9 gets record 0 from GetConfigData, but not the
    // loadout of id 0, which has four entries. Its size is 0.
    EXPECT_EQ(info.GetLoadoutSize(), row.loadoutSize);
    const int32_t* kinds = info.GetLoadoutKinds();
    ASSERT_NE(kinds, nullptr);
    // All six slots are read even when the size is 0, so GetLoadoutKinds must always return six
    // readable entries.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], row.loadout[i]) << "slot " << i;
  }
}

TEST_F(ShipTables, TypeNameFollowsTheTableAndFallsBackToLight) {
  CEntityInfo info;
  // Set once, before the loop. The name still changes with each table write, so CEntityInfo has to
  // look the type up on each call and not keep it.
  info.SetConfigId(4);
  Config c = *CShipConfiguration::GetConfigData(4);
  struct {
    int32_t type;
    const char* name;
  } const rows[] = {{0, "Light"}, {1, "Light"}, {2, "Medium"}, {3, "Heavy"}, {4, "Light"}, {-1, "Light"}};
  // Only 2 and 3 have names other than "Light". Type 4 comes right after 3, so the fallback cannot
  // be mistaken for the previous name.
  for (const auto& row : rows) {
    c.SetShipType(row.type);
    CShipConfiguration::SetConfigData(4, c);
    EXPECT_STREQ(info.GetShipTypeName(), row.name) << row.type;
  }
}

TEST_F(ShipTables, WritesOutsideTheTablesAreDropped) {
  // A copy, not a reference: a reference would follow an unwanted write to record 0 and compare
  // equal.
  const Weapon before0 = CShipConfiguration::m_WeaponStats[0];
  Weapon w;
  // Built-in kinds run from 0 to 20, so a 99 anywhere in the table can only come from the writes
  // below.
  w.SetKind(99);
  w.SetDamage(1234);
  CShipConfiguration::SetWeaponData(21, w);
  CShipConfiguration::SetWeaponData(1000, w);
  for (unsigned i = 0; i < 21; ++i) EXPECT_NE(CShipConfiguration::m_WeaponStats[i].m_Kind, 99) << i;
  // Record 0 matters most here: a setter that reused the readers' fallback would send index 21 to
  // it and spoil the answer for every bad index.
  EXPECT_EQ(CShipConfiguration::m_WeaponStats[0].m_Damage, before0.m_Damage);

  Config c;
  c.SetShipType(CShipConfiguration::ST_Heavy);
  c.SetEnergy(777);
  CShipConfiguration::SetConfigData(9, c);
  for (unsigned i = 0; i < 9; ++i) EXPECT_NE(CShipConfiguration::m_ShipConfig[i].m_Energy, 777) << i;

  // The last valid indexes, 20 for weapons and 8 for ships, are still accepted, which fixes the
  // limits from the inside.
  CShipConfiguration::SetWeaponData(20, w);
  EXPECT_EQ(CShipConfiguration::GetWeaponDataS(20)->m_Damage, 1234);
  CShipConfiguration::SetConfigData(8, c);
  EXPECT_EQ(CShipConfiguration::GetConfigData(8)->m_Energy, 777);
  CShipConfiguration::ResetTables();
  // The reset brings back the built-in damage of 20 in place of 1234.
  EXPECT_EQ(CShipConfiguration::GetWeaponDataS(20)->m_Damage, 20);
  EXPECT_EQ(CShipConfiguration::GetConfigData(8)->m_Energy, 0);
}

TEST_F(ShipTables, ConfigRecordIsFilledFieldByField) {
  // A script row lists turn rate before thrust; the setters keep them apart.
  Config c;
  c.SetShipType(2);
  // The values 10 to 15 differ from the built-in loadout of id 3 in each slot, so a slot that was
  // not written shows up.
  for (unsigned j = 0; j < 6; ++j) c.SetWeapon(j, static_cast<int32_t>(j + 10));
  c.SetWeapon(6, 99);  // no seventh index: ignored
  c.SetEnergy(500);
  c.SetArmor(150);
  c.SetTurnRate(4.5f);
  c.SetThrust(0.8f);
  CShipConfiguration::SetConfigData(3, c);
  const Config* r = CShipConfiguration::GetConfigData(3);
  EXPECT_EQ(r->m_ShipType, CShipConfiguration::ST_Medium);
  for (unsigned j = 0; j < 6; ++j) EXPECT_EQ(r->GetWeapon(j), static_cast<int32_t>(j + 10));
  EXPECT_EQ(r->GetWeapon(6), 0);
  EXPECT_EQ(r->m_Energy, 500);
  EXPECT_EQ(r->m_Armor, 150);
  EXPECT_FLOAT_EQ(r->m_Thrust, 0.8f);
  EXPECT_FLOAT_EQ(r->m_TurnRate, 4.5f);
  // Record layout: thrust is the field before the turn rate.
  EXPECT_LT(offsetof(Config, m_Thrust), offsetof(Config, m_TurnRate));
  // Offset 28 leaves room for a ship type and six weapons of 4 bytes each, 4 + 6 * 4.
  EXPECT_EQ(offsetof(Config, m_Energy), 28u);
}

TEST_F(ShipTables, ShipObjectSlots) {
  CShipConfiguration ship;
  // A ship object has seven weapon slots and three support slots, whereas a Config record has six
  // weapons.
  for (uint16_t s = 0; s < 7; ++s) EXPECT_EQ(ship.GetWeapon(s), 0);
  for (uint16_t s = 0; s < 3; ++s) EXPECT_EQ(ship.GetSupport(s), 0);
  EXPECT_EQ(ship.GetEnergy(), 0);
  EXPECT_EQ(ship.GetEngine(), 0);

  ship.SetShipType(CShipConfiguration::ST_Heavy);
  ship.SetWeapon(0, 8);
  ship.SetWeapon(6, 20);
  ship.SetWeapon(7, 9);   // outside: dropped
  ship.SetWeapon(1, 500); // a value outside the table reads record 0
  ship.SetSupport(2, 3);
  ship.SetSupport(3, 4);  // outside: dropped
  ship.SetEnergy(300);
  ship.SetEngine(2);
  EXPECT_EQ(ship.GetShipType(), CShipConfiguration::ST_Heavy);
  EXPECT_EQ(ship.GetWeapon(7), 0);
  // A slot holds an index into the table: slot 0 was given 8, so its data is weapon record 8.
  EXPECT_EQ(ship.GetWeaponData(0), &CShipConfiguration::m_WeaponStats[8]);
  EXPECT_EQ(ship.GetWeaponData(6), &CShipConfiguration::m_WeaponStats[20]);
  EXPECT_EQ(ship.GetWeaponData(1), &CShipConfiguration::m_WeaponStats[0]);
  // Slot 7 does not exist and reads as 0, so it ends at record 0 just like the unusable value 500
  // in slot 1.
  EXPECT_EQ(ship.GetWeaponData(7), &CShipConfiguration::m_WeaponStats[0]);
  EXPECT_EQ(ship.GetSupportData(2), &CShipConfiguration::m_SupportStats[3]);
  EXPECT_EQ(ship.GetSupportData(2)->m_Kind, 0);
  EXPECT_EQ(ship.GetSupport(3), 0);

  CShipConfiguration copy;
  // Assigned after construction, so this runs the assignment operator and not the copy
  // constructor.
  copy = ship;
  EXPECT_EQ(copy.GetShipType(), CShipConfiguration::ST_Heavy);
  EXPECT_EQ(copy.GetWeapon(6), 20);
  EXPECT_EQ(copy.GetSupport(2), 3);
  EXPECT_EQ(copy.GetEnergy(), 300);
  EXPECT_EQ(copy.GetEngine(), 2);
  // Both calls report success for this name; nothing here checks that data is read or written.
  EXPECT_TRUE(copy.Load("anything"));
  EXPECT_TRUE(copy.Save("anything"));
}

TEST(ShipNames, ScriptTablesMatchTheEnums) {
  unsigned count = 0;
  const stNamedValue* kinds = CShipConfiguration::GetWeaponKindNames(count);
  ASSERT_EQ(count, 21u);
  // Each kind's value equals its position in the list, so an entry inserted in the middle would
  // break this check for those after it. The ship types below start at 1 instead: types[0] is 1
  // and types[2] is 3.
  for (unsigned i = 0; i < count; ++i) EXPECT_EQ(kinds[i].m_Value, static_cast<int32_t>(i)) << kinds[i].m_Name;
  EXPECT_STREQ(kinds[0].m_Name, "E_NONE");
  EXPECT_STREQ(kinds[9].m_Name, "E_MISSLE");
  EXPECT_STREQ(kinds[20].m_Name, "E_OPTION");
  EXPECT_EQ(kinds[9].m_Value, E_MISSLE);

  const stNamedValue* types = CShipConfiguration::GetShipTypeNames(count);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(types[0].m_Name, "ST_Light");
  EXPECT_EQ(types[0].m_Value, 1);
  EXPECT_STREQ(types[2].m_Name, "ST_Heavy");
  EXPECT_EQ(types[2].m_Value, 3);
}

TEST(ShipNames, WeaponIcons) {
  // Kinds without an icon, inside the range (0, 1, 5) or outside it (-1, 21), give an empty string
  // and not null, which EXPECT_STREQ would tell apart. Kinds 6 and 7 share one icon, so a name
  // does not lead back to a single kind.
  const struct {
    int32_t kind;
    const char* icon;
  } rows[] = {
      {-1, ""},
      {0, ""},
      {1, ""},
      {2, "weaponicons/Shell.png"},
      {3, "weaponicons/Homing0.png"},
      {4, "weaponicons/ClayProj.png"},
      {5, ""},
      {6, "weaponicons/Photon10.png"},
      {7, "weaponicons/Photon10.png"},
      {8, "weaponicons/Bullet40.png"},
      {9, "weaponicons/Missile.png"},
      {10, "weaponicons/GravityBomb0.png"},
      {11, "weaponicons/Mine10.png"},
      {12, "weaponicons/Mine31.png"},
      {13, "weaponicons/Mine20.png"},
      {14, "weaponicons/Mortar.png"},
      {15, "weaponicons/GravityMine0.png"},
      {16, "weaponicons/Turret.png"},
      {17, "weaponicons/Cluster0.png"},
      {18, "weaponicons/PadRocket00.png"},
      {19, "weaponicons/Mine41.png"},
      {20, "weaponicons/Option0.png"},
      {21, ""},
  };
  for (const auto& row : rows) EXPECT_STREQ(GetWeaponIconName(row.kind), row.icon) << row.kind;
}

}  // namespace
