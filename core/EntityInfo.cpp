/*
 * Implements the entity record's copying, damage and lookups by ship configuration. Each record
 * owns its name buffer, so all name changes pass through SetName, which Copy also uses. Copy
 * leaves the two replication bytes alone, and the copy constructor and assignment add them
 * afterwards.
 */
#include "core/EntityInfo.h"

#include <algorithm>
#include <cstring>

#include "core/GameEntity.h"
#include "core/Saturating.h"
#include "core/ShipConfiguration.h"

namespace {

char* DuplicateName(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t n = std::strlen(name);
  char* copy = new char[n + 1];
  std::memcpy(copy, name, n + 1);
  return copy;
}

constexpr int32_t kNoLoadout[CShipConfiguration::CONFIG_WEAPONS] = {};

}  // namespace

// m_Name starts null from its member initializer, so the SetName inside Copy has no old buffer to
// free.
CEntityInfo::CEntityInfo(const CEntityInfo& other) {
  Copy(other);
  m_NetChanged = other.m_NetChanged;
  m_NetNew = other.m_NetNew;
}

CEntityInfo& CEntityInfo::operator=(const CEntityInfo& other) {
  if (this != &other) {
    Copy(other);
    m_NetChanged = other.m_NetChanged;
    m_NetNew = other.m_NetNew;
  }
  return *this;
}

CEntityInfo::~CEntityInfo() { delete[] m_Name; }

// The amount is widened to 64 bits before negation, because the negative of -2147483648 does not
// fit in 32. A negative amount raises the energy.
void CEntityInfo::TakeDamage(int32_t amount, uint32_t attackerId) {
  // Damage values come from the server's configuration: the difference saturates at the ends
  // of the 32-bit range instead of wrapping.
  m_Energy = SaturatingSum(m_Energy, -static_cast<int64_t>(amount));
  m_LastAttacker = attackerId;
}

void CEntityInfo::SetName(const char* name) {
  // Passing the record's own buffer changes nothing. Otherwise the copy is made before the delete,
  // so a name pointing inside the old buffer is still readable.
  if (name == m_Name) return;
  char* copy = DuplicateName(name);
  delete[] m_Name;
  m_Name = copy;
}

void CEntityInfo::Copy(const CEntityInfo& other) {
  if (this == &other) return;
  m_Type = other.m_Type;
  m_Id = other.m_Id;
  m_Position = other.m_Position;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_Angle = other.m_Angle;
  m_Velocity = other.m_Velocity;
  m_Radius = other.m_Radius;
  m_Mass = other.m_Mass;
  m_Damage = other.m_Damage;
  m_Energy = other.m_Energy;
  m_Armor = other.m_Armor;
  m_MaxEnergy = other.m_MaxEnergy;
  m_MaxArmor = other.m_MaxArmor;
  m_Remove = other.m_Remove;
  m_Dead = other.m_Dead;
  m_LastAttacker = other.m_LastAttacker;
  m_Owner = other.m_Owner;
  SetName(other.m_Name);
  m_ConfigId = other.m_ConfigId;
}

// The cast comes before the division and keeps the half: 25 by 10 gives 12.5.
void CEntityInfo::UpdateRadius() { m_Radius = static_cast<float>(std::max(m_Width, m_Height)) / 2.0f; }

float CEntityInfo::DistanceSq(const CGameEntity* other) const {
  if (other == nullptr) return -1.0f;
  return DistanceSqTo(*other);
}

const char* CEntityInfo::GetShipTypeName() const {
  // An id past the table is named as ship type 0 instead of reading beyond the records.
  if (m_ConfigId >= CShipConfiguration::CONFIG_RECORDS) return GetShipTypeDisplayName(0);
  return GetShipTypeDisplayName(CShipConfiguration::GetConfigData(m_ConfigId)->m_ShipType);
}

int CEntityInfo::GetLoadoutSize() const {
  switch (m_ConfigId) {
    case 0:
      return 4;
    case 1:
    case 5:
      return 5;
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
      return 6;
    default:
      return 0;
  }
}

const int32_t* CEntityInfo::GetLoadoutKinds() const {
  if (m_ConfigId >= CShipConfiguration::CONFIG_RECORDS) return kNoLoadout;
  return g_LoadoutKinds[m_ConfigId];
}
