#pragma once
#include "entities/NetClientEntity.h"

// A test aid: a network-only client entity with the "moogle" animation set.
class CEntityTest : public CNetClientEntity {
 public:
  explicit CEntityTest(CGameWorld* world);
};
