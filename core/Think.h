#pragma once
#include "core/GameEntity.h"

// The behaviour part of an entity: one decision step per server tick. Joins the world's think
// list on construction and leaves it on destruction.
class IThink : public virtual CGameEntity {
 public:
  explicit IThink(CGameWorld* world);
  ~IThink() override;

  virtual void Think() = 0;
};
