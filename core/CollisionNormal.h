#pragma once
#include "core/Collision.h"
#include "core/Position.h"

class CMapSector;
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
  void CollideSector(CMapSector* sector);
  void CollideEntity(CGameEntity* other);
  void HandleContact(CGameEntity* other);
  // Arena edge and map walls.
  void Resolve();

 private:
  // Ticks both must step back along their velocities until their circles just touch (0 when
  // they do not overlap), at most MAX_SEPARATION_TICKS.
  float SeparationTime(const CGameEntity& other, bool movesA, bool movesB) const;

  // How far from where it began one collision step may take the entity.
  struct stReach {
    stPosition m_From;
    float m_Distance;
  };

  // True when the wall touched the entity (and was answered).
  bool ResolveWall(const stWallSegment& wall, bool mapWall, const stReach& bound);
  void StepBack(const stWallSegment& wall, const CVector& d);
  void KeepWithin(const stReach& bound);
  // A player ship touching a wall hears of it through its own event queue.
  void QueueWallEvent();
};
