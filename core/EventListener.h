#pragma once
#include <cstdint>
#include <memory>
#include <deque>

#include "core/GameEvent.h"

// A queue of copies of the events of the types it subscribed to. Its owner drains it on its own
// schedule, so nothing of the owner runs while an event is dispatched.
class CEventListener {
 public:
  static constexpr uint32_t TYPE_COUNT = 256;      // only types 0..255 can be subscribed
  static constexpr uint16_t MAX_QUEUED = 0xFFFF;  // the queue count is 16 bits wide

  CEventListener() = default;
  ~CEventListener() = default;
  CEventListener(const CEventListener&) = delete;
  CEventListener& operator=(const CEventListener&) = delete;

  // A type of 256 or more is ignored.
  void Subscribe(uint16_t type);
  bool IsSubscribed(uint16_t type) const;

  // Queues a copy of the event; false (and nothing queued) when the queue is full.
  bool PushEvent(const stGameEvent& event);
  // Copies the oldest event into out and drops it from the queue; false when the queue is empty.
  bool PopEvent(stGameEvent& out);

  uint16_t GetQueueCount() const { return static_cast<uint16_t>(m_Queue.size()); }

 private:
  uint8_t m_Subscriptions[TYPE_COUNT / 8] = {};  // type t is bit t % 8 of byte t / 8
  std::deque<std::unique_ptr<stGameEvent>> m_Queue;  // oldest first
};
