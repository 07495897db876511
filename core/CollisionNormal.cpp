#include "core/CollisionNormal.h"

#include <algorithm>
#include <cmath>

#include "core/GameWorld.h"
#include "core/MapSector.h"
#include "core/OrderedVisit.h"
#include "core/Motion.h"
#include "core/GameEvent.h"
#include "core/NetEntity.h"
#include "core/PlayerShipBase.h"

namespace {

constexpr float kRestitution = 1.0f;
constexpr int32_t kTypePlayerShip = 1;
constexpr int32_t kTypeMortar = 5;
constexpr int32_t kTypeGravityBomb = 11;
constexpr uint16_t kEventWall = 1;

bool IsZero(const CVector& v) { return v.GetX() == 0.0f && v.GetY() == 0.0f; }

bool SameVelocity(const CVector& a, const CVector& b) { return a.GetX() == b.GetX() && a.GetY() == b.GetY(); }

// Not the same when either is not a number: the broad phase then asks again, and falls back.
bool SamePosition(const stPosition& a, const stPosition& b) { return a.x == b.x && a.y == b.y; }

// A map wall lying on an arena edge whose open side faces out of the arena.
bool OpensOutOfTheArena(const stWallSegment& w) {
  constexpr float edge = CCollisionNormal::ARENA_SIZE;
  const float nx = w.y2 - w.y1;  // the open-side normal (d.y, -d.x)
  const float ny = w.x1 - w.x2;
  return (w.x1 == 0.0f && w.x2 == 0.0f && nx < 0.0f) || (w.x1 == edge && w.x2 == edge && nx > 0.0f) ||
         (w.y1 == 0.0f && w.y2 == 0.0f && ny < 0.0f) || (w.y1 == edge && w.y2 == edge && ny > 0.0f);
}

}  // namespace

CCollisionNormal::CCollisionNormal(CGameWorld* world) : CGameEntity(world), ICollision(world) {}

void CCollisionNormal::Collide(float) {
  if (IsDead()) return;
  INetEntity* net = GetNet();
  if (net == nullptr || net->GetSector() == nullptr) return;
  CollideSector(net->GetSector());
}

void CCollisionNormal::CollideSector(CMapSector* sector) {
  CSectorGrid* grid = m_World != nullptr ? m_World->GetBroadPhase().GridOf(sector) : nullptr;
  if (grid != nullptr) {
    CollideNear(*grid);
  } else {
    // Walked by index: contact handlers may add entities to the sector meanwhile.
    TEntityPool<INetEntity>& list = sector->GetEntities();
    uint64_t tests = 0;
    for (size_t i = 0; i < list.GetCapacity(); ++i) {
      if (INetEntity* entry = list.GetAt(i)) {
        ++tests;
        CollideEntity(entry);
      }
    }
    if (m_World != nullptr) m_World->GetBroadPhase().CountPairTests(tests);
  }
  Resolve();
  // The walls may have moved this entity: the entities after it must find it where it is.
  if (grid != nullptr) grid->Rebin(*this);
}

// The sector list's order, visiting only the entries the grid names. After every answered
// contact the grid learns where the other entity stepped back to (this one is binned again
// after its walls); when this entity moved, or the handlers changed the sector's membership
// (created an entity), the grid is asked again from the next slot on.
void CCollisionNormal::CollideNear(CSectorGrid& grid) {
  CCollisionBroadPhase& broad = m_World->GetBroadPhase();
  CCollisionBroadPhase::CCandidates candidates(broad);
  uint64_t tests = 0;
  VisitInOrder(
      candidates.Get(),
      [&](size_t from, std::vector<uint32_t>& out) {
        grid.Refresh();
        return grid.Gather(m_Position, m_Radius, from, out);
      },
      [&] { return grid.GetCapacity(); },
      [&](size_t slot) {
        CGameEntity* other = grid.EntityAt(slot);
        if (other == nullptr) return false;
        ++tests;
        const stPosition before = m_Position;
        if (!CollideEntity(other)) return false;
        if (grid.Refresh()) return true;
        grid.RebinSlot(slot);
        return !SamePosition(before, m_Position);
      });
  broad.CountPairTests(tests);
}

void CCollisionNormal::AnswerContact(CGameEntity* other) {
  ICollision* otherCollision = other->GetCollision();
  if (otherCollision != nullptr) otherCollision->AddContact(GetId());
  AddContact(other->GetId());

  if (!OnCollide(other)) return;
  if (otherCollision == nullptr || !otherCollision->OnCollide(this)) return;

  // Step both back along their velocities until their circles just touch, and never further
  // than one tick of their travel: nearly equal velocities would need many ticks to part them,
  // and the impulse then works on the overlap that is left. Entities at rest relative to each
  // other cannot part this way: their contact ends here, without impulse or damage, as for two
  // resting ones.
  CVector& vA = m_Velocity;
  CVector& vB = other->m_Velocity;
  IMotion* motionA = GetMotion();
  IMotion* motionB = other->GetMotion();
  if (SameVelocity(vA, vB) || (IsZero(vA) && IsZero(vB))) return;
  const float back = SeparationTime(*other, motionA != nullptr, motionB != nullptr);
  if (back > 0.0f) {
    if (motionA != nullptr) motionA->Integrate(-back);
    if (motionB != nullptr) motionB->Integrate(-back);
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

float CCollisionNormal::SeparationTime(const CGameEntity& other, bool movesA, bool movesB) const {
  // |p - tau w| = R for relative position p and relative velocity w of the parts that move.
  const double px = m_Position.x - other.m_Position.x;
  const double py = m_Position.y - other.m_Position.y;
  const double wx = (movesA ? m_Velocity.GetX() : 0.0) - (movesB ? other.m_Velocity.GetX() : 0.0);
  const double wy = (movesA ? m_Velocity.GetY() : 0.0) - (movesB ? other.m_Velocity.GetY() : 0.0);
  const double reach = static_cast<double>(GetRadius()) + other.GetRadius();
  const double ww = wx * wx + wy * wy;
  const double overlap = px * px + py * py - reach * reach;
  if (ww == 0.0 || overlap > 0.0) return 0.0f;
  const double pw = px * wx + py * wy;
  const double tau = (pw + std::sqrt(pw * pw - ww * overlap)) / ww;
  return static_cast<float>(std::clamp(tau, 0.0, static_cast<double>(MAX_SEPARATION_TICKS)));
}

void CCollisionNormal::Resolve() {
  if (m_Type == kTypeMortar || m_Type == kTypeGravityBomb) return;
  const stWallSegment edges[4] = {
      {0.0f, 0.0f, 0.0f, ARENA_SIZE},
      {0.0f, ARENA_SIZE, ARENA_SIZE, ARENA_SIZE},
      {ARENA_SIZE, ARENA_SIZE, ARENA_SIZE, 0.0f},
      {ARENA_SIZE, 0.0f, 0.0f, 0.0f},
  };
  // However the walls answer, one collision step takes the entity no further than its travel
  // this tick plus its radius from where the step began.
  const stReach bound{m_Position, m_Velocity.Length() + m_Radius};
  bool touched = false;
  for (const stWallSegment& edge : edges) touched = ResolveWall(edge, false, bound) || touched;
  if (m_World != nullptr) {
    // Walls in file order. The broad phase names those that may touch; a wall that moved the
    // entity sends it back for the walls after that one.
    const CGameMap& map = m_World->GetMap();
    CCollisionBroadPhase& broad = m_World->GetBroadPhase();
    uint64_t tests = 0;
    auto visit = [&](size_t i) {
      ++tests;
      const stPosition before = m_Position;
      const bool hit = ResolveWall(map.GetWall(i), true, bound);
      touched = hit || touched;
      return hit && !SamePosition(before, m_Position);
    };
    if (CWallGrid* walls = broad.WallsOf(map)) {
      CCollisionBroadPhase::CCandidates candidates(broad);
      VisitInOrder(
          candidates.Get(), [&](size_t from, std::vector<uint32_t>& out) { return walls->Gather(m_Position, m_Radius, from, out); },
          [&] { return map.GetWallCount(); }, visit);
    } else {
      for (size_t i = 0; i < map.GetWallCount(); ++i) visit(i);
    }
    broad.CountWallTests(tests);
  }
  // A step back can leave the centre beyond an edge (one running along it, or one off a wall
  // that meets it): what touched a wall ends the step inside the arena, where the edges reach it.
  if (touched) {
    m_Position.x = std::clamp(m_Position.x, 0.0f, ARENA_SIZE);
    m_Position.y = std::clamp(m_Position.y, 0.0f, ARENA_SIZE);
  }
}

bool CCollisionNormal::TouchesWall(const stWallSegment& wall, const stPosition& centre, float radius) {
  const CVector d(wall.x2 - wall.x1, wall.y2 - wall.y1);
  const CVector q(centre.x - wall.x1, centre.y - wall.y1);
  const float dLen = d.Length();
  if (dLen == 0.0f) return false;  // a wall of zero length is never touched
  const float t = VectorDot(q, d) / dLen;
  if (t < 0.0f) return false;
  if (VectorDot(q, q) - t * t > radius * radius) return false;
  return !(dLen <= q.Length());
}

bool CCollisionNormal::ResolveWall(const stWallSegment& wall, bool mapWall, const stReach& bound) {
  if (!TouchesWall(wall, m_Position, m_Radius)) return false;
  AnswerWall(wall, mapWall, bound);
  return true;
}

void CCollisionNormal::AnswerWall(const stWallSegment& wall, bool mapWall, const stReach& bound) {
  const CVector d(wall.x2 - wall.x1, wall.y2 - wall.y1);
  const CVector q(m_Position.x - wall.x1, m_Position.y - wall.y1);

  if (m_Type == kTypePlayerShip) QueueWallEvent();
  if (mapWall) OnBlocked();
  // An obstacle's side along the arena edge opens out of the arena: on the edge's own line its
  // answer would be the opposite of the edge's and throw the entity out. The edge answers it.
  if (mapWall && OpensOutOfTheArena(wall)) return;

  if (CVector::Cross(d, q) >= 0.0f) {
    StepBack(wall, d);
    KeepWithin(bound);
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
}

// The centre has crossed the wall's line: step back a tick (p0 to p1, a = p0 - p1), then move
// on by the fraction s at which p0 + s a meets the line. Only an s within the step back (-1 to
// 0) finds the crossing on the way back; any other (a step back nearly parallel to the wall,
// one that does not recross the line, or none at all) would integrate the velocity for |s|
// ticks, so the entity stays where the step back left it and the bounce pushes it out.
void CCollisionNormal::StepBack(const stWallSegment& wall, const CVector& d) {
  IMotion* motion = GetMotion();
  if (motion == nullptr) return;
  const stPosition p0 = m_Position;
  const CVector w(p0.x - wall.x1, p0.y - wall.y1);
  motion->Move(-1.0f);
  const float ax = p0.x - m_Position.x;
  const float ay = p0.y - m_Position.y;
  const float divisor = d.GetY() * ax - d.GetX() * ay;
  if (divisor != 0.0f) {
    const float s = (d.GetX() * w.GetY() - d.GetY() * w.GetX()) / divisor;
    if (s >= -1.0f && s <= 0.0f) motion->Move(s);
  }
  // The step back follows the velocity as Move leaves it, and thrust may turn that round (an
  // afterburner held into a wall reverses a slow ship): a step back that ends deeper behind
  // the line is undone, and the bounce pushes the entity out.
  const CVector q1(m_Position.x - wall.x1, m_Position.y - wall.y1);
  if (CVector::Cross(d, q1) > CVector::Cross(d, w)) m_Position = p0;
}

void CCollisionNormal::KeepWithin(const stReach& bound) {
  const float dx = m_Position.x - bound.m_From.x;
  const float dy = m_Position.y - bound.m_From.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  if (!(distance > bound.m_Distance)) return;
  const float k = bound.m_Distance / distance;
  m_Position.x = bound.m_From.x + dx * k;
  m_Position.y = bound.m_From.y + dy * k;
}

void CCollisionNormal::QueueWallEvent() {
  if (m_World == nullptr) return;
  CPlayerShipBase* player = m_World->GetPlayers().FindById(GetId());
  if (player == nullptr) return;
  const stGameEvent event(kEventWall, GetId(), static_cast<uint32_t>(m_Type), &m_Position);
  player->QueueEvent(event);
}
