#pragma once
// The side the entity tests instantiate the templates over: a network part that does nothing
// and a kill-credit hook that counts.
#include <cstdint>

#include "core/NetEntity.h"

class CGameWorld;

class CNetTestEntity : public INetEntity {
 public:
  explicit CNetTestEntity(CGameWorld* world) : CGameEntity(world), INetEntity(world) {}
  void UpdateNet() override {}
};

struct TestSide {
  using NetPart = CNetTestEntity;
  static void AfterKillCredit(CGameWorld&) { ++s_KillCredits; }
  static inline int s_KillCredits = 0;
};
