/*
 * Keeps a bitmap of subscribed types and a first-in, first-out queue of event copies; PushEvent
 * does not check the bitmap, so the dispatcher asks IsSubscribed first.
 */
#include "core/EventListener.h"

#include "platform/Log.h"

void CEventListener::Subscribe(uint16_t type) {
  if (type >= TYPE_COUNT) return;
  // Type 10 is bit 2 of byte 1.
  m_Subscriptions[type / 8] |= static_cast<uint8_t>(1u << (type % 8));
}

bool CEventListener::IsSubscribed(uint16_t type) const {
  if (type >= TYPE_COUNT) return false;
  return (m_Subscriptions[type / 8] >> (type % 8)) & 1u;
}

bool CEventListener::PushEvent(const stGameEvent& event) {
  if (m_Queue.size() >= MAX_QUEUED) {
    LogPrint("Event queue full: event of type %u dropped\n", static_cast<unsigned>(event.GetType()));
    return false;
  }
  m_Queue.push_back(std::make_unique<stGameEvent>(event));
  return true;
}

bool CEventListener::PopEvent(stGameEvent& out) {
  if (m_Queue.empty()) return false;
  // Copy before pop_front, which destroys the event.
  m_Queue.front()->CopyTo(out);
  m_Queue.pop_front();
  return true;
}
