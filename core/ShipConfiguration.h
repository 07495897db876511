#pragma once
#include <array>
#include <cstdint>

// Weapon kinds; the record index in the weapon table is the kind's value. The server's
// configuration script sees the same names and numbers as its table `Weapon`.
enum WeaponKind : int32_t {
  E_NONE = 0,
  E_EMP = 1,
  E_SHELL = 2,
  E_HOMINGMISSILE = 3,
  E_CLAYMOREPROJ = 4,
  E_CANNONPROJ = 5,
  E_CANNON = 6,
  E_PHOTON = 7,
  E_BULLET = 8,
  E_MISSLE = 9,
  E_GRAVITYBOMB = 10,
  E_MINE = 11,
  E_ELECMINE = 12,
  E_EMPMINE = 13,
  E_MORTAR = 14,
  E_GRAVITYMINE = 15,
  E_TURRET = 16,
  E_CLUSTERBOMB = 17,
  E_MIRV = 18,
  E_CLAYMORE = 19,
  E_OPTION = 20,
};

struct stNamedValue {
  const char* m_Name;
  int32_t m_Value;
};

// One player's ship choice plus the process-wide weapon and ship tables.
// Every table accessor checks its index: an index outside a table answers with record 0,
// and a write outside a table is dropped.
class CShipConfiguration {
 public:
  enum ShipType : int32_t { ST_Light = 1, ST_Medium = 2, ST_Heavy = 3 };

  static constexpr unsigned WEAPON_RECORDS = 21;
  static constexpr unsigned SUPPORT_RECORDS = 21;
  static constexpr unsigned CONFIG_RECORDS = 9;
  static constexpr unsigned WEAPON_SLOTS = 7;
  static constexpr unsigned SUPPORT_SLOTS = 3;
  static constexpr unsigned CONFIG_WEAPONS = 6;

  // Five signed 32-bit values in this order; m_Second is stored and read by nothing.
  struct Weapon {
    int32_t m_Kind = 0;
    int32_t m_Second = 0;
    int32_t m_EnergyCost = 0;
    int32_t m_Damage = 0;
    int32_t m_RefireDelay = 0;  // milliseconds

    void SetKind(int32_t v) { m_Kind = v; }
    void SetSecond(int32_t v) { m_Second = v; }
    void SetEnergyCost(int32_t v) { m_EnergyCost = v; }
    void SetDamage(int32_t v) { m_Damage = v; }
    void SetRefireDelay(int32_t v) { m_RefireDelay = v; }
  };

  // One ship configuration. The record stores thrust before turn rate; a script row lists
  // turn rate first, so fill it field by field.
  struct Config {
    ShipType m_ShipType = static_cast<ShipType>(0);
    int32_t m_Weapons[CONFIG_WEAPONS] = {};  // indexes into the weapon table
    int32_t m_Energy = 0;
    int32_t m_Armor = 0;
    float m_Thrust = 0.0f;
    float m_TurnRate = 0.0f;  // degrees per tick

    void SetShipType(int32_t v) { m_ShipType = static_cast<ShipType>(v); }
    // A slot outside 0..5 is ignored.
    void SetWeapon(unsigned slot, int32_t index) {
      if (slot < CONFIG_WEAPONS) m_Weapons[slot] = index;
    }
    int32_t GetWeapon(unsigned slot) const { return slot < CONFIG_WEAPONS ? m_Weapons[slot] : 0; }
    void SetEnergy(int32_t v) { m_Energy = v; }
    void SetArmor(int32_t v) { m_Armor = v; }
    void SetThrust(float v) { m_Thrust = v; }
    void SetTurnRate(float v) { m_TurnRate = v; }
  };

  CShipConfiguration();
  ~CShipConfiguration() = default;
  CShipConfiguration(const CShipConfiguration&) = default;
  CShipConfiguration& operator=(const CShipConfiguration&) = default;

  void SetShipType(ShipType type) { m_Type = type; }
  ShipType GetShipType() const { return m_Type; }
  // Slots outside the object are ignored on write and read as 0.
  void SetWeapon(uint16_t slot, uint16_t value);
  uint16_t GetWeapon(uint16_t slot) const;
  void SetSupport(uint16_t slot, uint16_t value);
  uint16_t GetSupport(uint16_t slot) const;
  void SetEnergy(uint16_t value) { m_Energy = value; }
  uint16_t GetEnergy() const { return m_Energy; }
  void SetEngine(uint16_t value) { m_Engine = value; }
  uint16_t GetEngine() const { return m_Engine; }

  const Weapon* GetWeaponData(uint16_t slot) const;
  const Weapon* GetSupportData(uint16_t slot) const;

  bool Load(const char* fileName);
  bool Save(const char* fileName);

  static const Weapon* GetWeaponDataS(uint16_t index);
  static void SetWeaponData(unsigned index, const Weapon& record);
  static const Config* GetConfigData(unsigned index);
  static void SetConfigData(unsigned index, const Config& record);
  // Restores the built-in tables (the server reloads, tests start clean).
  static void ResetTables();

  // Names the configuration script sees as its tables `Weapon` and `ShipType`.
  static const stNamedValue* GetWeaponKindNames(unsigned& count);
  static const stNamedValue* GetShipTypeNames(unsigned& count);

  static std::array<Weapon, WEAPON_RECORDS> m_WeaponStats;
  static std::array<Config, CONFIG_RECORDS> m_ShipConfig;
  static std::array<Weapon, SUPPORT_RECORDS> m_SupportStats;

 private:
  ShipType m_Type;
  uint16_t m_Weapons[WEAPON_SLOTS];
  uint16_t m_Supports[SUPPORT_SLOTS];
  uint16_t m_Energy;
  uint16_t m_Engine;
};

static_assert(sizeof(CShipConfiguration::Weapon) == 20, "a weapon record is five 32-bit values");
static_assert(sizeof(CShipConfiguration::Config) == 44, "a ship configuration is 44 bytes");

// "Light", "Medium" or "Heavy"; "Light" for any other value.
const char* GetShipTypeDisplayName(int32_t type);

// Heads-up display loadout per ship configuration id (0 = empty slot).
extern const int32_t g_LoadoutKinds[CShipConfiguration::CONFIG_RECORDS][CShipConfiguration::CONFIG_WEAPONS];

// Icon file of a weapon kind, relative to the data directory; "" for kinds without one.
const char* GetWeaponIconName(int32_t kind);
