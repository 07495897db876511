#pragma once
#include "core/GameEntity.h"

// The contact rule of the mines and the option: anything but the owner sets the device off,
// takes its damage in the owner's name, and the device ends. The device deals the damage
// itself, so it answers false: no physical response, and no second hit from the contact.
inline bool DetonateOn(CGameEntity& device, CGameEntity* other, bool holdRecharge) {
  if (other == nullptr || other->GetId() == device.m_Owner) return false;
  other->TakeDamage(device.m_Damage, device.m_Owner);
  if (holdRecharge) other->HoldRecharge();
  device.MarkForRemoval();
  return false;
}
