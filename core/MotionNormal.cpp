#include "core/MotionNormal.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/Collision.h"
#include "core/NetEntity.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStopSpeed = 0.1f;

// (cos angle, sin angle) * scale, built the way every velocity step is: through the capped
// addition and the cut of tiny components. A configured thrust may be as large as a float
// goes, and doubled for the afterburner beyond it: the scale saturates at the largest float.
CVector Direction(float angle, float scale) {
  if (!(std::fabs(scale) <= FLT_MAX)) scale = std::isnan(scale) ? 0.0f : std::copysign(FLT_MAX, scale);
  CVector v;
  v.AddDirection(angle);
  v *= scale;
  return v;
}

// The heading turned by dt ticks at rate degrees per tick. The angle is not wrapped into any
// range, but a configured rate can carry it past the largest float: then it turns within one
// revolution, so the heading stays a number.
float Turned(float angle, float dt, float rate) {
  const float turned = angle + dt * rate * kPi / 180.0f;
  if (std::isfinite(turned)) return turned;
  const double step = static_cast<double>(dt) * rate * (std::numbers::pi / 180.0);
  return static_cast<float>(std::remainder(static_cast<double>(angle) + step, 2.0 * std::numbers::pi));
}

}  // namespace

CMotionNormal::CMotionNormal(CGameWorld* world) : CGameEntity(world), IMotion(world) {}

void CMotionNormal::Move(float dt) {
  if (IsDead()) return;
  if (ICollision* collision = GetCollision()) collision->ClearContacts();
  INetEntity* net = GetNet();
  if (net == nullptr || net->GetSector() == nullptr) return;

  if (m_Afterburner) {
    m_Forward = 0;
    m_Velocity += Direction(m_Angle, dt * m_AfterburnerThrust);
  }

  if (m_Velocity.Length() < kStopSpeed) m_Velocity.Clear();
  CVector drag = m_Velocity;
  drag *= m_Drag;
  m_Velocity += drag;
  if (m_Forward || dt < 1.0f) m_Velocity += Direction(m_Angle, dt * m_Thrust);

  if (m_Velocity.Length() < kStopSpeed) m_Velocity.Clear();
  if (m_Reverse || dt < 1.0f) m_Velocity += Direction(m_Angle + kPi, dt * m_Thrust);

  if (m_StrafeLeft) m_Velocity += Direction(m_Angle - kPi / 2, dt * m_StrafeThrust);
  if (m_StrafeRight) m_Velocity += Direction(m_Angle + kPi / 2, dt * m_StrafeThrust);

  if (m_TurnRight) m_Angle = Turned(m_Angle, dt, m_TurnRate);
  if (m_TurnLeft) m_Angle = Turned(m_Angle, -dt, m_TurnRate);

  Integrate(dt);
}

void CMotionNormal::Integrate(float dt) {
  m_Position.x += m_Velocity.GetX() * dt;
  m_Position.y += m_Velocity.GetY() * dt;
}

void CMotionNormal::DisableThrust() {
  m_Thrust = 0.0f;
  m_AfterburnerThrust = 0.0f;
  m_StrafeThrust = 0.0f;
}
