#pragma once
#include <cstdint>

#include "core/Motion.h"

// Control flags turned into acceleration, drag and turning, then integration of the position.
// The thinks write the flags every tick.
class CMotionNormal : public IMotion {
 public:
  explicit CMotionNormal(CGameWorld* world);

  void Move(float dt) override;
  // position += velocity * dt; the sector membership is not updated here.
  void Integrate(float dt) override;
  void DisableThrust();

  uint8_t m_Forward = 0;
  uint8_t m_Reverse = 0;
  uint8_t m_Afterburner = 0;
  uint8_t m_StrafeLeft = 0;
  uint8_t m_StrafeRight = 0;
  uint8_t m_TurnRight = 0;  // angle grows
  uint8_t m_TurnLeft = 0;   // angle shrinks
  float m_Thrust = 0.6f;
  float m_ReverseThrust = 0.3f;  // kept for the configuration; reverse uses m_Thrust
  float m_AfterburnerThrust = 1.0f;
  float m_StrafeThrust = 0.6f;
  float m_TurnRate = 3.0f;  // degrees per tick
  float m_Drag = -0.04f;    // fraction of the velocity added back each tick
};
