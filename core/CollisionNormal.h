#pragma once
#include "core/Collision.h"
#include "core/Position.h"

class CMapSector;
class CSectorGrid;
struct stWallSegment;

// Bounding-circle contacts within the entity's own sector (elastic impulse, mutual damage),
// then reflection off the arena edge and the map's walls.
class CCollisionNormal : public ICollision {
 public:
  static constexpr float ARENA_SIZE = 3200.0f;
  // Two overlapping entities step back at most this many ticks of their travel to part.
  static constexpr float MAX_SEPARATION_TICKS = 1.0f;

  explicit CCollisionNormal(CGameWorld* world);

  void Collide(float dt) override;
  // Every entity of the sector that touches this one, in the sector list's order, then the
  // walls. Within the world's update the broad phase names the entities and walls that may
  // touch; the rest are not tested.
  void CollideSector(CMapSector* sector);
  // True when the two touched and the contact was answered (not already answered this tick).
  bool CollideEntity(CGameEntity* other) {
    if (other == nullptr || other->GetId() == GetId()) return false;
    return Touches(*other) && HandleContact(other);
  }
  // False when the pair was answered already this tick; true when the handlers ran.
  bool HandleContact(CGameEntity* other) {
    // In a crowd most touching pairs were answered from the other side: that test stays inline.
    if (HasContact(other->GetId())) return false;
    AnswerContact(other);
    return true;
  }
  // Arena edge and map walls.
  void Resolve();

  // The contact tests: circles touching (touching counts), and a circle touching a wall.
  bool Touches(const CGameEntity& other) const {
    const float reach = other.GetRadius() + GetRadius();
    return DistanceSqTo(other) - reach * reach <= 0.0f;
  }
  static bool TouchesWall(const stWallSegment& wall, const stPosition& centre, float radius);

 private:
  void CollideNear(CSectorGrid& grid);
  // Records a new contact on both sides and runs the handlers and the physical response.
  void AnswerContact(CGameEntity* other);
  // Ticks both must step back along their velocities until their circles just touch (0 when
  // they do not overlap), at most MAX_SEPARATION_TICKS.
  float SeparationTime(const CGameEntity& other, bool movesA, bool movesB) const;

  // How far from where it began one collision step may take the entity.
  struct stReach {
    stPosition m_From;
    float m_Distance;
  };

  // True when the wall touched the entity (and was answered). Most walls tested do not touch:
  // the answer is a call of its own, so the test costs no more than itself.
  bool ResolveWall(const stWallSegment& wall, bool mapWall, const stReach& bound);
  void AnswerWall(const stWallSegment& wall, bool mapWall, const stReach& bound);
  void StepBack(const stWallSegment& wall, const CVector& d);
  void KeepWithin(const stReach& bound);
  // A player ship touching a wall hears of it through its own event queue.
  void QueueWallEvent();
};
