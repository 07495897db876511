#pragma once
#include <cstdint>
#include <vector>

#include "core/EventListener.h"
#include "core/GameEvent.h"

// The client's event bus: hands a copy of each event to every listener subscribed to its type.
// Listeners are not owned; one added twice receives every event twice. A listener must be removed
// (or outlive the dispatcher's last Dispatch) before it is destroyed.
class CEventDispatcher {
 public:
  static constexpr uint16_t MAX_LISTENERS = 0xFFFF;  // the listener count is 16 bits wide

  CEventDispatcher() = default;
  ~CEventDispatcher() = default;
  CEventDispatcher(const CEventDispatcher&) = delete;
  CEventDispatcher& operator=(const CEventDispatcher&) = delete;

  // Appends the listener; false for a null listener or when the dispatcher is full.
  bool AddListener(CEventListener* listener);
  // Takes every registration of the listener out; false when it had none.
  bool RemoveListener(CEventListener* listener);
  // Only queues: no listener code runs here.
  void Dispatch(const stGameEvent& event);

  uint16_t GetListenerCount() const { return static_cast<uint16_t>(m_Listeners.size()); }

 private:
  std::vector<CEventListener*> m_Listeners;  // in order of addition
};
