#pragma once
#include "core/GameEntity.h"

// The motion part of an entity. Joins the world's motion list on construction and leaves it
// on destruction.
class IMotion : public virtual CGameEntity {
 public:
  explicit IMotion(CGameWorld* world);
  ~IMotion() override;

  IMotion* GetMotion() override { return this; }

  virtual void Move(float dt) = 0;
  virtual void Integrate(float dt) { (void)dt; }
};
