/*
 * Remembers recent entity deaths and paces repeated entity requests. Each death goes into a queue
 * ordered by time and a map by id; the queue drives expiry, the map answers lookups. Both are
 * trimmed on each new death and each query.
 */
#include "net/NetEntityRequests.h"

#include "net/NetLibClient.h"
#include "net/NetMessages.h"

void CNetEntityRequests::NoteDeath(uint32_t id, uint32_t now) {
  ForgetOlderThan(now);
  if (m_Order.size() >= MAX_DEATHS) ForgetOldest();
  m_Order.push_back(stDeath{id, now});
  m_Deaths[id] = now;
}

bool CNetEntityRequests::IsRecentlyDead(uint32_t id, uint32_t now) {
  ForgetOlderThan(now);
  return m_Deaths.find(id) != m_Deaths.end();
}

void CNetEntityRequests::Ask(CNetLibClient& net, uint32_t id, uint32_t step, uint32_t& requestStep) {
  requestStep = step;
  TNetReqEntity<CNetMsgNone> request;
  request.SetEntityId(id);
  net.Hold(&request);
}

bool CNetEntityRequests::AskAgainWhenDue(CNetLibClient& net, uint32_t id, uint32_t step, uint32_t& requestStep) {
  // For a request at step 100, step 110 is still too early and step 111 asks again.
  if (step - requestStep <= REPEAT_STEPS) return false;
  Ask(net, id, step, requestStep);
  return true;
}

void CNetEntityRequests::Clear() {
  m_Order.clear();
  m_Deaths.clear();
}

void CNetEntityRequests::ForgetOlderThan(uint32_t now) {
  // Unsigned distance: a clock that wraps, or one set back, forgets rather than keeps.
  while (!m_Order.empty() && now - m_Order.front().m_Tick > DEAD_MS) ForgetOldest();
}

void CNetEntityRequests::ForgetOldest() {
  const stDeath oldest = m_Order.front();
  m_Order.pop_front();
  // A later death of the same id keeps it.
  auto it = m_Deaths.find(oldest.m_Id);
  // If an id died at 100 and again at 900, expiring the first entry leaves the map's 900 in place.
  if (it != m_Deaths.end() && it->second == oldest.m_Tick) m_Deaths.erase(it);
}
