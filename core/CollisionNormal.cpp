#include "core/CollisionNormal.h"

#include <cmath>

#include "core/GameWorld.h"
#include "core/MapSector.h"
#include "core/Motion.h"
#include "core/GameEvent.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"

namespace {

constexpr float kRestitution = 1.0f;
constexpr float kStepBack = -0.1f;
constexpr int32_t kTypePlayerShip = 1;
constexpr int32_t kTypeMortar = 5;
constexpr int32_t kTypeGravityBomb = 11;
constexpr uint16_t kEventWall = 1;
// Below this much movement across the wall (world units) a step-back counts as parallel.
constexpr float kParallelTolerance = 1e-4f;

bool IsZero(const CVector& v) { return v.GetX() == 0.0f && v.GetY() == 0.0f; }

bool SameVelocity(const CVector& a, const CVector& b) { return a.GetX() == b.GetX() && a.GetY() == b.GetY(); }

}  // namespace

CCollisionNormal::CCollisionNormal(CGameWorld* world) : CGameEntity(world), ICollision(world) {}

void CCollisionNormal::Collide(float) {
  if (IsDead()) return;
  INetEntity* net = GetNet();
  if (net == nullptr || net->GetSector() == nullptr) return;
  CollideSector(net->GetSector());
}

void CCollisionNormal::CollideSector(CMapSector* sector) {
  // Walked by index: contact handlers may add entities to the sector meanwhile.
  TEntityPool<INetEntity>& list = sector->GetEntities();
  for (size_t i = 0; i < list.GetCapacity(); ++i) {
    if (INetEntity* entry = list.GetAt(i)) CollideEntity(entry);
  }
  Resolve();
}

void CCollisionNormal::CollideEntity(CGameEntity* other) {
  if (other == nullptr || other->GetId() == GetId()) return;
  const float reach = other->GetRadius() + GetRadius();
  if (DistanceSq(other) - reach * reach <= 0.0f) HandleContact(other);
}

void CCollisionNormal::HandleContact(CGameEntity* other) {
  if (HasContact(other->GetId())) return;  // answered from the other side this tick
  ICollision* otherCollision = other->GetCollision();
  if (otherCollision != nullptr) otherCollision->AddContact(GetId());
  AddContact(other->GetId());

  if (!OnCollide(other)) return;
  if (otherCollision == nullptr || !otherCollision->OnCollide(this)) return;

  // Step both back along their velocities until they no longer overlap. Entities at rest
  // relative to each other would never separate this way: their contact ends here, without
  // impulse or damage, as for two resting ones.
  CVector& vA = m_Velocity;
  CVector& vB = other->m_Velocity;
  const float reach = GetRadius() + other->GetRadius();
  IMotion* motionA = GetMotion();
  IMotion* motionB = other->GetMotion();
  for (int step = 0; step < MAX_SEPARATION_STEPS && DistanceSq(other) - reach * reach <= 0.0f; ++step) {
    if (SameVelocity(vA, vB) || (IsZero(vA) && IsZero(vB))) return;
    if (motionA != nullptr) motionA->Integrate(kStepBack);
    if (motionB != nullptr) motionB->Integrate(kStepBack);
  }

  const float massSum = GetMass() + other->GetMass();
  if (massSum != 0.0f) {
    CVector n(m_Position.x - other->m_Position.x, m_Position.y - other->m_Position.y);
    n.Normalize();
    n.SetZ(0.0f);
    const float dA = VectorDot(vA, n);
    const float dB = VectorDot(vB, n);
    const float j = (1.0f + kRestitution) * (dA - dB) / massSum;
    CVector pushA = n;
    pushA *= -j * other->GetMass();
    CVector pushB = n;
    pushB *= j * GetMass();
    vA += pushA;
    vB += pushB;
  }

  TakeDamage(other->GetDamage(), other->GetId());
  other->TakeDamage(GetDamage(), GetId());
}

void CCollisionNormal::Resolve() {
  if (m_Type == kTypeMortar || m_Type == kTypeGravityBomb) return;
  const stWallSegment edges[4] = {
      {0.0f, 0.0f, 0.0f, ARENA_SIZE},
      {0.0f, ARENA_SIZE, ARENA_SIZE, ARENA_SIZE},
      {ARENA_SIZE, ARENA_SIZE, ARENA_SIZE, 0.0f},
      {ARENA_SIZE, 0.0f, 0.0f, 0.0f},
  };
  for (const stWallSegment& edge : edges) ResolveWall(edge, false);
  if (m_World == nullptr) return;
  const CGameMap& map = m_World->GetMap();
  for (size_t i = 0; i < map.GetWallCount(); ++i) ResolveWall(map.GetWall(i), true);
}

bool CCollisionNormal::ResolveWall(const stWallSegment& wall, bool mapWall) {
  const CVector d(wall.x2 - wall.x1, wall.y2 - wall.y1);
  const CVector q(m_Position.x - wall.x1, m_Position.y - wall.y1);
  const float dLen = d.Length();
  if (dLen == 0.0f) return false;  // a wall of zero length is never touched
  const float t = VectorDot(q, d) / dLen;
  if (t < 0.0f) return false;
  if (VectorDot(q, q) - t * t > m_Radius * m_Radius) return false;
  if (dLen <= q.Length()) return false;

  if (m_Type == kTypePlayerShip) QueueWallEvent();
  if (mapWall) OnBlocked();

  if (CVector::Cross(d, q) >= 0.0f) {
    // The centre has crossed the line: step back and move up to the line again.
    if (IMotion* motion = GetMotion()) {
      const stPosition p0 = m_Position;
      motion->Move(-1.0f);
      const stPosition p1 = m_Position;
      const float ax = p0.x - p1.x;
      const float ay = p0.y - p1.y;
      const float wx = p0.x - wall.x1;
      const float wy = p0.y - wall.y1;
      const float divisor = d.GetY() * ax - d.GetX() * ay;
      // A step-back parallel to the wall, or none at all (rounding leaves a few ulps), never
      // meets its line: the entity stays where the step back left it and the bounce below
      // pushes it out.
      if (std::fabs(divisor) > kParallelTolerance * dLen) {
        const float s = (d.GetX() * wy - d.GetY() * wx) / divisor;
        if (std::isfinite(s)) motion->Move(s);
      }
    }
  }

  // Reflect: the new velocity leaves along vh + 2n with its speed raised by |vh + 2n|.
  CVector n(d.GetY(), -d.GetX());
  n.Normalize();
  n.SetZ(0.0f);
  const float speed = m_Velocity.Length();
  CVector vh;
  if (speed > 0.0f) vh = CVector(m_Velocity.GetX() / speed, m_Velocity.GetY() / speed);
  const CVector m(vh.GetX() + 2.0f * n.GetX(), vh.GetY() + 2.0f * n.GetY());
  const float mLen = m.Length();
  CVector bounce(m.GetX() / mLen, m.GetY() / mLen);
  bounce *= speed + mLen;
  m_Velocity.Clear();
  m_Velocity += bounce;
  return true;
}

void CCollisionNormal::QueueWallEvent() {
  if (m_World == nullptr) return;
  CPlayerShipBase* player = m_World->GetPlayers().FindById(GetId());
  if (player == nullptr) return;
  const stGameEvent event(kEventWall, GetId(), static_cast<uint32_t>(m_Type), &m_Position);
  player->QueueEvent(event);
}
