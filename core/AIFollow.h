#pragma once
#include <cstdint>

#include "core/MotionNormal.h"
#include "core/Think.h"

// Steering toward a target entity: each think sets the turn, forward and afterburner flags of
// the entity's own motion part.
class CAIFollow : public virtual IThink, public virtual CMotionNormal {
 public:
  static constexpr int32_t MAX_ACCURACY = 10;
  static constexpr float AFTERBURNER_DIST_SQ = 90000.0f;  // beyond 300 units
  static constexpr float FORWARD_DOT = 0.75f;

  CAIFollow(CGameWorld* world, uint32_t target);

  void Think() override { Follow(); }
  IMotion* GetMotion() override { return static_cast<CMotionNormal*>(this); }

  virtual void Follow();

  uint32_t GetTarget() const { return m_Target; }
  void SetTarget(uint32_t target) { m_Target = target; }

  // Below MAX_ACCURACY a dead zone of (10 - accuracy) degrees around the target's direction
  // leaves the flags as they are.
  int32_t m_Accuracy = MAX_ACCURACY;
  uint32_t m_Target = 0;  // entity id, 0 = none

 protected:
  // The target, or null when it is gone.
  CGameEntity* FindTarget();
  // Steps 1 to 4 of following (turning); false when there is nothing to steer toward or the
  // target lies inside the dead zone. dot is the cosine between heading and target direction,
  // distSq the squared distance.
  bool SteerToward(float& dot, float& distSq);
};
