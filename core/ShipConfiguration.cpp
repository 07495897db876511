/*
 * Holds the weapon, support and ship tables shared by the whole process, and the per-player choice
 * that indexes into them. The tables start from built-in constants, can be overwritten record by
 * record, and return to those constants through ResetTables. A player's object stores only small
 * numbers: GetWeaponData and GetSupportData turn a slot into an index and the index into a table
 * record. Bad slots and indexes end at record 0, so the lookups do not return null.
 */
#include "core/ShipConfiguration.h"

namespace {

using W = CShipConfiguration::Weapon;
using C = CShipConfiguration::Config;

// Columns: kind, second value, energy cost, damage, refire delay (ms).
constexpr std::array<W, CShipConfiguration::WEAPON_RECORDS> kBuiltInWeapons = {{
    {0, 0, 0, 0, 0},          {1, 15, 50, 30, 350},      {2, 0, 0, 50, 150},
    {3, 0, 0, 10, 300},       {4, 60, 175, 20, 1000},    {5, 60, 0, 20, 0},
    {6, 5, 50, 10, 500},      {7, 10, 15, 50, 200},      {8, 15, 0, 25, 100},
    {9, 10, 75, 100, 350},    {10, 20, 125, 50, 500},    {11, 30, 100, 60, 500},
    {12, 45, 150, 150, 750},  {13, 20, 125, 60, 300},    {14, 30, 100, 200, 700},
    {15, 35, 115, 15, 650},   {16, 30, 125, 50, 450},    {17, 60, 250, 100, 1500},
    {18, 60, 175, 80, 1000},  {19, 60, 175, 20, 1000},   {20, 60, 175, 20, 2000},
}};

// Built in: only the ship types (three of each); the server's script fills the rest.
constexpr std::array<C, CShipConfiguration::CONFIG_RECORDS> BuiltInConfigs() {
  // Value-initialised, so weapons, energy, armor, thrust and turn rate stay 0 in each built-in
  // record; only the ship type is set below.
  std::array<C, CShipConfiguration::CONFIG_RECORDS> configs{};
  for (unsigned i = 0; i < configs.size(); ++i) {
    // Indexes 0 to 2 become light, 3 to 5 medium and 6 to 8 heavy.
    configs[i].m_ShipType = i < 3 ? CShipConfiguration::ST_Light
                            : i < 6 ? CShipConfiguration::ST_Medium
                                    : CShipConfiguration::ST_Heavy;
  }
  return configs;
}

// These strings are the names the configuration script sees, so changing a spelling here changes
// what a script has to write. The table has no end marker; readers need the count from
// GetWeaponKindNames.
constexpr stNamedValue kWeaponKindNames[] = {
    {"E_NONE", E_NONE},
    {"E_EMP", E_EMP},
    {"E_SHELL", E_SHELL},
    {"E_HOMINGMISSILE", E_HOMINGMISSILE},
    {"E_CLAYMOREPROJ", E_CLAYMOREPROJ},
    {"E_CANNONPROJ", E_CANNONPROJ},
    {"E_CANNON", E_CANNON},
    {"E_PHOTON", E_PHOTON},
    {"E_BULLET", E_BULLET},
    {"E_MISSLE", E_MISSLE},
    {"E_GRAVITYBOMB", E_GRAVITYBOMB},
    {"E_MINE", E_MINE},
    {"E_ELECMINE", E_ELECMINE},
    {"E_EMPMINE", E_EMPMINE},
    {"E_MORTAR", E_MORTAR},
    {"E_GRAVITYMINE", E_GRAVITYMINE},
    {"E_TURRET", E_TURRET},
    {"E_CLUSTERBOMB", E_CLUSTERBOMB},
    {"E_MIRV", E_MIRV},
    {"E_CLAYMORE", E_CLAYMORE},
    {"E_OPTION", E_OPTION},
};

constexpr stNamedValue kShipTypeNames[] = {
    {"ST_Light", CShipConfiguration::ST_Light},
    {"ST_Medium", CShipConfiguration::ST_Medium},
    {"ST_Heavy", CShipConfiguration::ST_Heavy},
};

}  // namespace

// Constant-initialised, so no other static initialiser can see them unfilled.
constinit std::array<CShipConfiguration::Weapon, CShipConfiguration::WEAPON_RECORDS> CShipConfiguration::m_WeaponStats =
    kBuiltInWeapons;
constinit std::array<CShipConfiguration::Config, CShipConfiguration::CONFIG_RECORDS> CShipConfiguration::m_ShipConfig =
    BuiltInConfigs();
// Starts with all fields zero, and ResetTables brings it back to that state.
constinit std::array<CShipConfiguration::Weapon, CShipConfiguration::SUPPORT_RECORDS> CShipConfiguration::m_SupportStats{};

// Rows are configuration ids and values are weapon kinds. The table is constant and separate from
// m_ShipConfig, so SetConfigData does not change what it lists.
const int32_t g_LoadoutKinds[CShipConfiguration::CONFIG_RECORDS][CShipConfiguration::CONFIG_WEAPONS] = {
    {8, 9, 11, 20, 0, 0},    {7, 6, 12, 9, 18, 0},    {6, 8, 13, 11, 14, 17},
    {7, 6, 9, 10, 16, 17},   {9, 8, 6, 19, 10, 14},   {10, 7, 13, 16, 17, 0},
    {7, 9, 12, 15, 13, 19},  {10, 6, 13, 20, 14, 16}, {9, 10, 15, 19, 18, 17},
};

// Assigns in place: pointers handed out by the table getters stay valid, but the records behind
// them change.
void CShipConfiguration::ResetTables() {
  m_WeaponStats = kBuiltInWeapons;
  m_ShipConfig = BuiltInConfigs();
  m_SupportStats = {};
}

// The type starts as 0, which is none of the ShipType values; GetShipTypeDisplayName shows it as
// "Light".
CShipConfiguration::CShipConfiguration()
    : m_Type(static_cast<ShipType>(0)), m_Weapons{}, m_Supports{}, m_Energy(0), m_Engine(0) {}

// The value is stored unchecked; an index beyond the weapon table is caught only when
// GetWeaponData looks it up.
void CShipConfiguration::SetWeapon(uint16_t slot, uint16_t value) {
  if (slot < WEAPON_SLOTS) m_Weapons[slot] = value;
}

uint16_t CShipConfiguration::GetWeapon(uint16_t slot) const { return slot < WEAPON_SLOTS ? m_Weapons[slot] : 0; }

void CShipConfiguration::SetSupport(uint16_t slot, uint16_t value) {
  if (slot < SUPPORT_SLOTS) m_Supports[slot] = value;
}

uint16_t CShipConfiguration::GetSupport(uint16_t slot) const { return slot < SUPPORT_SLOTS ? m_Supports[slot] : 0; }

// Two checks in a row: slot 7 does not exist and reads as index 0, while a valid slot holding 25
// passes the first check and falls back to record 0 in the second.
const CShipConfiguration::Weapon* CShipConfiguration::GetWeaponData(uint16_t slot) const {
  return GetWeaponDataS(GetWeapon(slot));
}

const CShipConfiguration::Weapon* CShipConfiguration::GetSupportData(uint16_t slot) const {
  const uint16_t index = GetSupport(slot);
  return &m_SupportStats[index < SUPPORT_RECORDS ? index : 0];
}

bool CShipConfiguration::Load(const char*) { return true; }

bool CShipConfiguration::Save(const char*) { return true; }

// Returns a pointer into the live table, so a later SetWeaponData for that index shows through it.
const CShipConfiguration::Weapon* CShipConfiguration::GetWeaponDataS(uint16_t index) {
  return &m_WeaponStats[index < WEAPON_RECORDS ? index : 0];
}

// The index is unsigned, so a negative number passed in converts to a huge one and is dropped as
// well.
void CShipConfiguration::SetWeaponData(unsigned index, const Weapon& record) {
  if (index < WEAPON_RECORDS) m_WeaponStats[index] = record;
}

const CShipConfiguration::Config* CShipConfiguration::GetConfigData(unsigned index) {
  return &m_ShipConfig[index < CONFIG_RECORDS ? index : 0];
}

// Only the record index is checked; the weapon indexes inside the record are copied as they are.
void CShipConfiguration::SetConfigData(unsigned index, const Config& record) {
  if (index < CONFIG_RECORDS) m_ShipConfig[index] = record;
}

const stNamedValue* CShipConfiguration::GetWeaponKindNames(unsigned& count) {
  // Derived from the array's size, so a new row is counted without further change.
  count = sizeof(kWeaponKindNames) / sizeof(kWeaponKindNames[0]);
  return kWeaponKindNames;
}

const stNamedValue* CShipConfiguration::GetShipTypeNames(unsigned& count) {
  count = sizeof(kShipTypeNames) / sizeof(kShipTypeNames[0]);
  return kShipTypeNames;
}

const char* GetShipTypeDisplayName(int32_t type) {
  switch (type) {
    case CShipConfiguration::ST_Medium:
      return "Medium";
    case CShipConfiguration::ST_Heavy:
      return "Heavy";
    default:
      return "Light";
  }
}

// The case numbers are WeaponKind values, for example 2 for E_SHELL. Kinds 6 and 7 share one icon,
// and kinds 0, 1 and 5 get the empty string, as does any value outside the enum.
const char* GetWeaponIconName(int32_t kind) {
  switch (kind) {
    case 2: return "weaponicons/Shell.png";
    case 3: return "weaponicons/Homing0.png";
    case 4: return "weaponicons/ClayProj.png";
    case 6: return "weaponicons/Photon10.png";
    case 7: return "weaponicons/Photon10.png";
    case 8: return "weaponicons/Bullet40.png";
    case 9: return "weaponicons/Missile.png";
    case 10: return "weaponicons/GravityBomb0.png";
    case 11: return "weaponicons/Mine10.png";
    case 12: return "weaponicons/Mine31.png";
    case 13: return "weaponicons/Mine20.png";
    case 14: return "weaponicons/Mortar.png";
    case 15: return "weaponicons/GravityMine0.png";
    case 16: return "weaponicons/Turret.png";
    case 17: return "weaponicons/Cluster0.png";
    case 18: return "weaponicons/PadRocket00.png";
    case 19: return "weaponicons/Mine41.png";
    case 20: return "weaponicons/Option0.png";
    default: return "";
  }
}
