/*
 * Fires a photon when the shooter's motion relative to its target would carry it through the
 * target's radius. Shoot does the geometry first and asks for the process-wide timer last, so a
 * shooter with no line on its target does not use up the others' turn.
 */
#include "core/AIShoot.h"

#include "core/EntityFactory.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/Vector.h"
#include "platform/Clock.h"

uint32_t CAIShoot::s_NextShot = 0;
bool CAIShoot::s_TimerStarted = false;

CAIShoot::CAIShoot(CGameWorld* world, uint32_t target) : CGameEntity(world), IThink(world), m_Target(target) {}

void CAIShoot::ResetSharedTimer() {
  s_TimerStarted = false;
  s_NextShot = 0;
}

bool CAIShoot::TakeSharedShot() {
  const uint32_t now = GetTickCount();
  if (!s_TimerStarted) {
    s_TimerStarted = true;
    s_NextShot = now + FIRST_SHOT_OFFSET;
  }
  // Unsigned difference: just after the start it is huge, so the first check fires.
  if (now - s_NextShot < SHOT_INTERVAL) return false;
  // From the first shot on, this holds the time of the last shot: after one at 1000, checks fail
  // up to 1249 and succeed at 1250.
  s_NextShot = now;
  return true;
}

void CAIShoot::Shoot() {
  CGameWorld* world = GetWorld();
  if (!world || m_Target == 0) return;
  CGameEntity* target = world->GetRegistry().Find(m_Target);
  if (!target) return;

  CVector rel = m_Velocity;
  rel -= target->m_Velocity;
  const float relLength = rel.Length();
  // Without relative motion there is no ray to shoot along.
  if (!(relLength > 0.0f)) return;
  const CVector q(target->m_Position.x - m_Position.x, target->m_Position.y - m_Position.y);
  const float t = VectorDot(q, rel) / relLength;
  if (t < 0.0f) return;
  // By Pythagoras this is the squared miss distance: q = (30,40) with relative motion along x
  // gives t = 30 and 2500 - 900 = 1600, so the radius must be at least 40.
  if (VectorDot(q, q) - t * t > target->m_Radius * target->m_Radius) return;

  if (!TakeSharedShot()) return;

  CGameEntity* photon = CreatePhoton(*world, *this);
  if (!photon) return;
  CVector dir = photon->m_Velocity;
  dir.Normalize();
  stPosition start{m_Position.x + PHOTON_START_DISTANCE * dir.GetX(), m_Position.y + PHOTON_START_DISTANCE * dir.GetY()};
  if (INetEntity* net = photon->GetNet()) net->SetPosition(start);
}
