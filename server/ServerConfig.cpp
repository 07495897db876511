// Loading a server: server_config.lua, the sector grid, the arena map, the message kinds, the
// listening socket and the first round.
//
// server_config.lua runs with the global tables Weapon (E_NONE 0 ... E_OPTION 20) and ShipType
// (ST_Light 1, ST_Medium 2, ST_Heavy 3) defined, and leaves:
//   weapon_data  [1]..[20] = { kind, second value, energy cost, damage, refire ms }
//                entry [k] fills weapon record k-1
//   config_data  [1]..[9]  = { ship type, { six weapon record indexes }, energy, armor,
//                              turn rate, thrust }; entry [c] fills ship configuration c-1
//   server_port  used when the start parameters carry port 0
//   server_login_deadline            optional: seconds a connection has to log in (0: no limit)
//   server_connections_per_address   optional: connections one IP address may hold (0: any)
// Numbers (or strings that read as numbers) are truncated towards zero to 32-bit integers,
// except turn rate and thrust (32-bit floats). The script is outside input: a value that is
// not finite or does not fit gets a line and a safe value (NaN 0, out of range clamped), and a
// weapon record index outside 0..20 becomes 0. Tables are read raw, so no metamethod of the
// script runs while the server reads them.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/GameWorld.h"
#include "core/LuaState.h"
#include "core/ShipConfiguration.h"
#include "platform/Log.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"

namespace {

constexpr const char* CONFIG_FILE = "server_config.lua";
constexpr int WEAPON_ENTRIES = 20;
constexpr int CONFIG_ENTRIES = 9;
constexpr uint16_t AREA_TEST_TILES = 150;

// Where a value came from, for the diagnostic lines.
struct stPlace {
  const char* m_Table;
  int m_Entry;
  int m_Field;
};

void PrintPlace(const stPlace& at, const char* problem, double value, const char* replacement) {
  if (at.m_Entry == 0)
    LogPrint("%s: %s %s (%g), using %s\n", CONFIG_FILE, at.m_Table, problem, value, replacement);
  else
    LogPrint("%s: %s[%d][%d] %s (%g), using %s\n", CONFIG_FILE, at.m_Table, at.m_Entry, at.m_Field, problem, value,
             replacement);
}

int32_t ToInt32(double value, const stPlace& at) {
  if (std::isnan(value)) {
    PrintPlace(at, "is not a number", value, "0");
    return 0;
  }
  if (value >= 2147483648.0) {
    PrintPlace(at, "is out of range", value, "2147483647");
    return INT32_MAX;
  }
  if (value <= -2147483649.0) {
    PrintPlace(at, "is out of range", value, "-2147483648");
    return INT32_MIN;
  }
  return static_cast<int32_t>(std::trunc(value));
}

float ToFloat(double value, const stPlace& at) {
  if (std::isnan(value)) {
    PrintPlace(at, "is not a number", value, "0");
    return 0.0f;
  }
  if (value > FLT_MAX || value < -FLT_MAX) {
    PrintPlace(at, "is out of range", value, value > 0 ? "the largest float" : "the lowest float");
    return value > 0 ? FLT_MAX : -FLT_MAX;
  }
  return static_cast<float>(value);
}

// table[index] as a number (or numeric string); false when missing or anything else. table
// is an absolute stack index; the stack is left as it was.
bool RawNumber(lua_State* L, int table, int index, double* out) {
  lua_rawgeti(L, table, index);
  const bool ok = lua_isnumber(L, -1) != 0;
  if (ok) *out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return ok;
}

// Pushes the global's value, read raw.
void PushGlobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
}

void RegisterTable(lua_State* L, const char* name, const stNamedValue* values, unsigned count) {
  lua_newtable(L);
  for (unsigned i = 0; i < count; ++i) {
    lua_pushstring(L, values[i].m_Name);
    lua_pushnumber(L, values[i].m_Value);
    lua_rawset(L, -3);
  }
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void RegisterScriptTables(lua_State* L) {
  unsigned count = 0;
  const stNamedValue* weapons = CShipConfiguration::GetWeaponKindNames(count);
  RegisterTable(L, "Weapon", weapons, count);
  const stNamedValue* types = CShipConfiguration::GetShipTypeNames(count);
  RegisterTable(L, "ShipType", types, count);
}

// weapon_data into weapon records 0 to 19, one by one; false at the first entry that is not a
// table or has no kind (the records before it stay replaced).
bool ReadWeaponTable(lua_State* L) {
  PushGlobal(L, "weapon_data");
  if (!lua_istable(L, -1)) {
    LogPrint("%s: weapon_data is not a table!\n", CONFIG_FILE);
    lua_pop(L, 1);
    return false;
  }
  const int table = lua_gettop(L);
  for (int k = 1; k <= WEAPON_ENTRIES; ++k) {
    lua_rawgeti(L, table, k);
    const int entry = lua_gettop(L);
    double value = 0.0;
    if (!lua_istable(L, entry) || !RawNumber(L, entry, 1, &value)) {
      LogPrint("%s: weapon_data[%d] is not a weapon record!\n", CONFIG_FILE, k);
      lua_settop(L, table - 1);
      return false;
    }
    CShipConfiguration::Weapon record;
    record.SetKind(ToInt32(value, {"weapon_data", k, 1}));
    int32_t fields[4] = {};
    for (int f = 2; f <= 5; ++f) {
      if (RawNumber(L, entry, f, &value)) fields[f - 2] = ToInt32(value, {"weapon_data", k, f});
    }
    record.SetSecond(fields[0]);
    record.SetEnergyCost(fields[1]);
    record.SetDamage(fields[2]);
    record.SetRefireDelay(fields[3]);
    CShipConfiguration::SetWeaponData(static_cast<unsigned>(k - 1), record);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return true;
}

// One config_data entry at the top of the stack into a whole record; false (record left
// alone) when the entry is malformed.
bool ReadConfigEntry(lua_State* L, int entry, int c, CShipConfiguration::Config* record) {
  double value = 0.0;
  if (!lua_istable(L, entry) || !RawNumber(L, entry, 1, &value)) return false;
  lua_rawgeti(L, entry, 2);
  const int weapons = lua_gettop(L);
  if (!lua_istable(L, weapons)) {
    lua_pop(L, 1);
    return false;
  }
  record->SetShipType(ToInt32(value, {"config_data", c, 1}));
  for (int j = 1; j <= static_cast<int>(CShipConfiguration::CONFIG_WEAPONS); ++j) {
    int32_t index = 0;
    if (RawNumber(L, weapons, j, &value)) {
      index = ToInt32(value, {"config_data weapons", c, j});
      if (index < 0 || index >= static_cast<int32_t>(CShipConfiguration::WEAPON_RECORDS)) {
        LogPrint("%s: config_data[%d][2][%d] names no weapon record (%d), using 0\n", CONFIG_FILE, c, j, index);
        index = 0;
      }
    }
    record->SetWeapon(static_cast<unsigned>(j - 1), index);
  }
  lua_pop(L, 1);
  record->SetEnergy(RawNumber(L, entry, 3, &value) ? ToInt32(value, {"config_data", c, 3}) : 0);
  record->SetArmor(RawNumber(L, entry, 4, &value) ? ToInt32(value, {"config_data", c, 4}) : 0);
  record->SetTurnRate(RawNumber(L, entry, 5, &value) ? ToFloat(value, {"config_data", c, 5}) : 0.0f);
  record->SetThrust(RawNumber(L, entry, 6, &value) ? ToFloat(value, {"config_data", c, 6}) : 0.0f);
  return true;
}

// config_data into ship configurations 0 to 8; a malformed entry is skipped and keeps its
// record. False only when config_data is not a table.
bool ReadConfigTable(lua_State* L) {
  PushGlobal(L, "config_data");
  if (!lua_istable(L, -1)) {
    LogPrint("%s: config_data is not a table!\n", CONFIG_FILE);
    lua_pop(L, 1);
    return false;
  }
  const int table = lua_gettop(L);
  for (int c = 1; c <= CONFIG_ENTRIES; ++c) {
    lua_rawgeti(L, table, c);
    CShipConfiguration::Config record;
    if (ReadConfigEntry(L, lua_gettop(L), c, &record))
      CShipConfiguration::SetConfigData(static_cast<unsigned>(c - 1), record);
    else
      LogPrint("%s: config_data[%d] is not a ship configuration, skipped\n", CONFIG_FILE, c);
    lua_settop(L, table);
  }
  lua_pop(L, 1);
  return true;
}

// server_port, 0 when missing; outside 0..65535 it clamps.
uint16_t ReadPort(lua_State* L) {
  PushGlobal(L, "server_port");
  double value = 0.0;
  const bool present = lua_isnumber(L, -1) != 0;
  if (present) value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  if (!present) return 0;
  const stPlace at{"server_port", 0, 0};
  if (std::isnan(value)) {
    PrintPlace(at, "is not a number", value, "0");
    return 0;
  }
  if (value < 0.0) {
    PrintPlace(at, "is out of range", value, "0");
    return 0;
  }
  if (value >= 65536.0) {
    PrintPlace(at, "is out of range", value, "65535");
    return 65535;
  }
  return static_cast<uint16_t>(value);
}

// An optional limit: its value when the global is a number in 0..high, else fallback (with a
// line when it is there but unusable).
double ReadLimit(lua_State* L, const char* name, double high, double fallback) {
  PushGlobal(L, name);
  const bool present = !lua_isnil(L, -1);
  const bool number = lua_isnumber(L, -1) != 0;
  const double value = number ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  if (!present) return fallback;
  if (!number || !(value >= 0.0 && value <= high)) {
    LogPrint("%s: %s is not a number from 0 to %g, using %g\n", CONFIG_FILE, name, high, fallback);
    return fallback;
  }
  return value;
}

void ReadLimits(lua_State* L, CServerApp::stLimits* limits) {
  // Up to a day, which keeps the milliseconds well inside 32 bits.
  const double seconds = ReadLimit(L, "server_login_deadline", 86400.0, limits->m_LoginDeadlineMs / 1000.0);
  limits->m_LoginDeadlineMs = static_cast<uint32_t>(seconds * 1000.0);
  limits->m_ConnectionsPerAddress = static_cast<uint32_t>(
      ReadLimit(L, "server_connections_per_address", CNetLibServer::MAX_CLIENTS_LIMIT, limits->m_ConnectionsPerAddress));
}

}  // namespace

bool CServerApp::Load(stParams* params) {
  if (m_Loaded != 0) {
    LogPrint("Server already loaded!\n");
    return false;
  }
  m_Loaded = 1;
  lua_State* L = m_pLuaState->GetState();
  if (L == nullptr) {
    LogPrint("Unable to open lua config file(%s)!\n", CONFIG_FILE);
    return false;
  }
  RegisterScriptTables(L);
  SetStdOut();
  if (!m_pLuaState->DoFile(CONFIG_FILE)) {
    LogPrint("Unable to open lua config file(%s)!\n", CONFIG_FILE);
    return false;
  }
  if (!ReadWeaponTable(L) || !ReadConfigTable(L)) return false;
  ReadLimits(L, &m_Limits);

  if (params != nullptr && params != &m_Params) m_Params = *params;
  m_Params.map[sizeof(m_Params.map) - 1] = '\0';
  if (m_Params.port == 0) m_Params.port = ReadPort(L);

  if (m_Params.area_test != 0) m_pWorld->GetMap().Create(AREA_TEST_TILES, AREA_TEST_TILES);
  // A map that cannot be read leaves the server without spawn points or walls; it still runs.
  if (!m_pWorld->GetMap().Load(m_Params.map)) LogPrint("Arena map %s not loaded completely\n", m_Params.map);

  RegisterNetMessages();
  m_pNetLib->SetLoginDeadline(m_Limits.m_LoginDeadlineMs);
  m_pNetLib->SetConnectionsPerAddress(m_Limits.m_ConnectionsPerAddress);
  if (!m_pNetLib->Init()) return false;
  if (!m_pNetLib->Listen(m_Params.port)) return false;
  // Port 0 listens on a free port; the parameters then tell the real one.
  m_Params.port = m_pNetLib->GetPort();
  m_RoundTimer.StartRound();
  return true;
}
