/*
 * Flies the AI ship one tick at a time: Think shifts the attitude, lets Decide pick a new target,
 * dodge or navigate, and ends with Shoot. Navigate follows the target or, when a wall lies close
 * on the way, steers by that wall instead. Movement reads and replaces the follow target's id;
 * Shoot copies it to the shooting part, so it has to run after Decide to use this tick's choice.
 */
#include "core/AIPilot.h"

#include <cmath>
#include <vector>

#include "core/Collision.h"
#include "core/EntityFactory.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/Vector.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {
// One attitude component drawn in -0.50 .. 0.49.
float DrawComponent() { return static_cast<float>(Rand() % 100 - 50) * 0.01f; }

constexpr int32_t PLAYER_SHIP = 1;
constexpr int32_t AI_SHIP = 2;
}  // namespace

CAIPilot::CAIPilot(CGameWorld* world, uint32_t target)
    : CGameEntity(world),
      IThink(world),
      CMotionNormal(world),
      CAIShoot(world, target),
      CAIFollow(world, target),
      m_Attitude(0.0f, 0.0f, 0.0f) {
  // Separate statements fix the order of the draws; as arguments of one call their order would be
  // unspecified, and the same random sequence could give another attitude.
  const float z = DrawComponent();
  const float y = DrawComponent();
  const float x = DrawComponent();
  SetAttitude(CUnitVector3(x, y, z));
  ChooseTarget();
}

// GetConfigData must have a record for index. Energy and armor are refilled to the new maximum,
// whatever was left before.
void CAIPilot::SetConfig(uint32_t index) {
  const CShipConfiguration::Config* c = CShipConfiguration::GetConfigData(index);
  m_ConfigId = index;
  m_TurnRate = c->m_TurnRate;
  m_Thrust = c->m_Thrust;
  m_AfterburnerThrust = 2.0f * m_Thrust;
  m_StrafeThrust = 0.75f * m_Thrust;
  m_Energy = m_MaxEnergy = c->m_Energy;
  m_Armor = m_MaxArmor = c->m_Armor;
}

// UpdateAttitude changes m_Attitude without coming through here, so its drift alone does not
// change the ship configuration.
void CAIPilot::SetAttitude(const CUnitVector3& attitude) {
  m_Attitude = attitude;
  m_NextFireTime = 0;
  SetConfig(m_Attitude.GetOctant());
}

void CAIPilot::Think() {
  UpdateAttitude();
  Decide();
  Shoot();
}

void CAIPilot::UpdateAttitude() {
  CGameEntity* target = FindTarget();
  if (!target) return;
  m_Attitude.Add(target->IsDead() ? -0.2f : 0.001f, 0.0f, 0.0f);
  ICollision* collision = GetCollision();
  const bool touching = collision && !collision->m_Contacts.empty();
  m_Attitude.Add(0.0f, 0.0f, touching ? -0.2f : 0.001f);
  m_Attitude.Add(0.0f, -0.001f, 0.0f);
  if (m_Attitude.GetX() <= 0.5f && m_Attitude.GetY() <= -0.25f) {
    // The draw is 0 to 99, so GetShareY acts as a percentage: a share of 30 switches targets for
    // 30 of the 100 values.
    if (Rand() % 100 < m_Attitude.GetShareY()) ChooseTarget();
  }
}

void CAIPilot::Decide() {
  CGameEntity* target = FindTarget();
  if (!target) ChooseTarget();  // this tick goes on without a target
  // Compared as squares: a target 500 units away gives 250000, between the dodge and choose
  // limits, so the pilot navigates.
  const float distSq = DistanceSq(target);
  if (distSq > CHOOSE_DIST_SQ) {
    ChooseTarget();
  } else if (distSq <= DODGE_DIST_SQ) {
    Dodge();
  } else {
    Navigate();
  }
}

void CAIPilot::ChooseTarget() {
  CGameWorld* world = GetWorld();
  if (!world) return;
  std::vector<uint32_t> candidates;
  auto& list = world->GetNetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    INetEntity* entry = list.GetAt(i);
    if (!entry) continue;
    const int32_t type = entry->GetType();
    if ((type == PLAYER_SHIP || type == AI_SHIP) && entry->GetId() != GetId()) candidates.push_back(entry->GetId());
  }
  // With no other ship around, the old target id stays in place.
  if (candidates.empty()) return;
  // Both base classes have an m_Target, so the name must be qualified. The draw may pick the
  // current target again.
  CAIFollow::m_Target = candidates[static_cast<unsigned>(Rand()) % candidates.size()];
}

// A y of -0.6 strafes and turns right, 0.6 does both to the left, and values from -0.5 to 0.5 only
// turn.
void CAIPilot::Dodge() {
  const float y = m_Attitude.GetY();
  if (y < -0.5f) {
    m_StrafeRight = 1;
  } else if (y > 0.5f) {
    m_StrafeLeft = 1;
  }
  if (y <= 0.0f) {
    m_TurnRight = 1;
    m_TurnLeft = 0;
  } else {
    m_TurnRight = 0;
    m_TurnLeft = 1;
  }
}

void CAIPilot::Navigate() {
  m_BlockingWall = -1;
  float best = FIRST_BLOCKING_TIME;
  CGameEntity* target = FindTarget();
  if (!target) {
    ChooseTarget();
    return;
  }
  const CVector s(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y);
  const CGameMap& map = GetWorld()->GetMap();
  for (size_t i = 0; i < map.GetWallCount(); ++i) {
    const stWallSegment w = map.GetWall(i);
    const CVector r(w.x2 - w.x1, w.y2 - w.y1);
    // Where the line to the target meets the wall's line: u along the wall, t along the way.
    const float e = CVector::Cross(CVector(m_Position.x - w.x1, m_Position.y - w.y1), s);
    if (e == 0.0f) continue;
    const float f = CVector::Cross(r, s);
    // Parallel lines have no single crossing point, and f is the divisor below.
    if (f == 0.0f) continue;
    const float u = e / f;
    if (!(u >= 0.0f && u <= 1.0f)) continue;
    const float k = CVector::Cross(CVector(w.x1 - m_Position.x, w.y1 - m_Position.y), r);
    if (k == 0.0f) continue;
    const float l = CVector::Cross(s, r);
    if (l == 0.0f) continue;
    // t is the fraction of the way to the target. From (0,0) to (500,0), a wall from (250,-50) to
    // (250,50) gives u = 0.5 and t = 0.5, below 0.6, so it blocks; at x = 350 t would be 0.7 and
    // the wall is ignored.
    const float t = k / l;
    if (t > 0.0f && t < best) {
      // Lowering the limit with each hit leaves the nearest blocking wall at the end of the loop.
      best = t;
      LogPrint("timeslice: %g", static_cast<double>(t));
      m_BlockingWall = static_cast<int32_t>(i);
    }
  }
  if (m_BlockingWall < 0) {
    Follow();
  } else {
    AvoidWall(best);
  }
}

// Needs m_BlockingWall to be a valid index, which Navigate ensures before calling. q is the unit
// vector along the wall and p is perpendicular to it; a ship hardly moving along the wall thrusts
// first, and a faster one turns, to the side given by the sign of the cross product.
void CAIPilot::AvoidWall(float t) {
  (void)t;
  const stWallSegment w = GetWorld()->GetMap().GetWall(static_cast<size_t>(m_BlockingWall));
  CVector q(w.x2 - w.x1, w.y2 - w.y1);
  q.Normalize();
  CVector p(q.GetY(), -q.GetX());
  p.Normalize();
  if (std::fabs(VectorDot(m_Velocity, q)) <= SLOW_ALONG_WALL) {
    m_Forward = 1;
  } else if (CVector::Cross(m_Velocity, p) > 0.0f) {
    m_TurnLeft = 1;
    m_TurnRight = 0;
  } else {
    m_TurnRight = 1;
    m_TurnLeft = 0;
  }
}

// Replaces the base version without writing m_Afterburner, whatever the distance.
void CAIPilot::Follow() {
  float dot = 0.0f;
  float distSq = 0.0f;
  if (!SteerToward(dot, distSq)) return;
  m_Forward = dot >= FORWARD_DOT ? 1 : 0;
}

const CShipConfiguration::Weapon* CAIPilot::SlotWeapon(unsigned slot) const {
  const CShipConfiguration::Config* c = CShipConfiguration::GetConfigData(m_ConfigId);
  return CShipConfiguration::GetWeaponDataS(static_cast<uint16_t>(c->GetWeapon(slot)));
}

void CAIPilot::Shoot() {
  CAIShoot::m_Target = CAIFollow::m_Target;
  CGameEntity* target = FindTarget();
  if (!target) return;
  const CVector d(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y);
  // Ticks until our straight path crosses the target's line of motion; parallel paths never do.
  const float divisor = CVector::Cross(m_Velocity, target->m_Velocity);
  if (divisor == 0.0f) return;
  // With velocity (10,0), the target at offset (20,-30) and its velocity (0,5), this is 100 / 50 =
  // 2, which falls in the nearest band and uses slot 0 or 1.
  const float h = CVector::Cross(d, target->m_Velocity) / divisor;
  if (h > 0.0f && h < 3.0f) {
    if (m_Attitude.GetZ() >= 0.0f) {
      // Each use of slot 0 costs z far more than the 0.001 it gains in a tick without contact, so
      // steady firing moves the pilot on to slot 1.
      m_Attitude.Add(0.0f, 0.0f, -0.025f);
      Fire(SlotWeapon(0));
    } else {
      Fire(SlotWeapon(1));
    }
  } else if (h > -5.0f && h < 0.0f) {
    // A negative h puts the crossing point behind the ship.
    Fire(SlotWeapon(m_Attitude.GetY() < 0.0f ? 2 : 3));
  } else if (h > 3.0f && h < 6.0f) {
    Fire(SlotWeapon(m_Attitude.GetX() <= 0.0f ? 5 : 4));
  }
}

// A null record means no shot. All slots share the one m_NextFireTime.
void CAIPilot::Fire(const CShipConfiguration::Weapon* record) {
  if (!record) return;
  FireWeapon(*this, *record, m_NextFireTime, m_PlacedId);
}
