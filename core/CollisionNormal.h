#pragma once
#include "core/Collision.h"

class CMapSector;
struct stWallSegment;

// Bounding-circle contacts within the entity's own sector (elastic impulse, mutual damage),
// then reflection off the arena edge and the map's walls.
class CCollisionNormal : public ICollision {
 public:
  static constexpr float ARENA_SIZE = 3200.0f;
  // Bound of the step-back loop that separates two overlapping entities.
  static constexpr int MAX_SEPARATION_STEPS = 100;

  explicit CCollisionNormal(CGameWorld* world);

  void Collide(float dt) override;
  void CollideSector(CMapSector* sector);
  void CollideEntity(CGameEntity* other);
  void HandleContact(CGameEntity* other);
  // Arena edge and map walls.
  void Resolve();

 private:
  // True when the wall touched the entity (and was answered).
  bool ResolveWall(const stWallSegment& wall, bool mapWall);
  // A player ship touching a wall hears of it through its own event queue.
  void QueueWallEvent();
};
