/*
 * Copies each event into the queues of the listeners subscribed to its type, in the order they
 * were added.
 */
#include "core/EventDispatcher.h"

#include <algorithm>

#include "platform/Log.h"

bool CEventDispatcher::AddListener(CEventListener* listener) {
  if (!listener) return false;
  if (m_Listeners.size() >= MAX_LISTENERS) {
    LogPrint("Event dispatcher full: listener not added\n");
    return false;
  }
  m_Listeners.push_back(listener);
  return true;
}

bool CEventDispatcher::RemoveListener(CEventListener* listener) {
  const auto removed = std::erase(m_Listeners, listener);
  // Swapping with a temporary releases the capacity that erase leaves behind.
  if (m_Listeners.empty()) std::vector<CEventListener*>().swap(m_Listeners);
  return removed > 0;
}

void CEventDispatcher::Dispatch(const stGameEvent& event) {
  for (CEventListener* listener : m_Listeners) {
    // A full queue drops the event for that listener only.
    if (listener->IsSubscribed(event.GetType())) listener->PushEvent(event);
  }
}
