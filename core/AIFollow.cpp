/*
 * Turns a target id into motion flags. The id is looked up in the world's registry on each call,
 * so no entity pointer is kept between ticks. SteerToward sets the turn flags, and Follow uses the
 * cosine and distance it returns to decide on thrust.
 */
#include "core/AIFollow.h"

#include <cmath>

#include "core/GameWorld.h"
#include "core/Vector.h"

namespace {
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
}

CAIFollow::CAIFollow(CGameWorld* world, uint32_t target)
    : CGameEntity(world), IThink(world), CMotionNormal(world), m_Target(target) {}

CGameEntity* CAIFollow::FindTarget() {
  CGameWorld* world = GetWorld();
  if (!world || m_Target == 0) return nullptr;
  return world->GetRegistry().Find(m_Target);
}

bool CAIFollow::SteerToward(float& dot, float& distSq) {
  CGameEntity* target = FindTarget();
  if (!target) return false;
  CVector d(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y);
  distSq = VectorDot(d, d);
  const CVector h(std::cos(m_Angle), std::sin(m_Angle));
  d.Normalize();  // a target at our own position leaves d zero: no turn, no thrust
  const float c = CVector::Cross(h, d);
  // c is the sine of the angle to the target, compared with the dead zone in radians: accuracy 7
  // gives 3 * 0.01745, about 0.052.
  if (std::fabs(c) < static_cast<float>(MAX_ACCURACY - m_Accuracy) * RADIANS_PER_DEGREE) return false;
  if (c < 0.0f) {
    m_TurnLeft = 1;
    m_TurnRight = 0;
  } else {
    m_TurnRight = 1;
    m_TurnLeft = 0;
  }
  dot = VectorDot(d, h);
  return true;
}

void CAIFollow::Follow() {
  float dot = 0.0f;
  float distSq = 0.0f;
  if (!SteerToward(dot, distSq)) return;
  // A cosine of 0.75 means thrust only when heading within about 41 degrees of the target.
  if (dot < FORWARD_DOT) {
    m_Forward = 0;
  } else {
    m_Forward = 1;
    m_Afterburner = distSq > AFTERBURNER_DIST_SQ ? 1 : 0;
  }
}
