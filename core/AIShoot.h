#pragma once
#include <cstdint>

#include "core/Think.h"

// Shooting photons at a target that lies on the ray of the relative motion. All shooters of
// the process share one timer: together they fire at most one photon per SHOT_INTERVAL ms.
class CAIShoot : public virtual IThink {
 public:
  static constexpr uint32_t SHOT_INTERVAL = 250;
  static constexpr uint32_t FIRST_SHOT_OFFSET = 200;  // the first check of the process fires at once
  static constexpr float PHOTON_START_DISTANCE = 20.0f;

  CAIShoot(CGameWorld* world, uint32_t target);

  void Think() override { Shoot(); }

  virtual void Shoot();

  void SetTarget(uint32_t target) { m_Target = target; }

  // Starts the shared timer afresh, as at process start (tests).
  static void ResetSharedTimer();

  uint32_t m_Target = 0;  // entity id, 0 = none

  static uint32_t s_NextShot;

 protected:
  // Takes the shared timer's shot when it is free.
  static bool TakeSharedShot();

 private:
  static bool s_TimerStarted;
};
