#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

class CNetLibClient;

// When a client asks the server for the entity information of an id a server frame lists and
// the client holds no entity for (entity request, kind 8).
//
// The client reads its stream before its datagrams, so the death of an entity (14, stream)
// is read before the frame of the same tick that still lists it (7, datagram): an id seen die
// within DEAD_MS is not asked for, and no placeholder is made for it. Server ids carry a
// generation, so a reused registry slot comes back under another id. Requests are held in the
// connection's datagram batch and leave packed with the next send (the pass's input) or poll.
class CNetEntityRequests {
 public:
  static constexpr uint32_t DEAD_MS = 1000;
  // Frame-timer steps (33 ms each) between two requests for the same id.
  static constexpr uint32_t REPEAT_STEPS = 10;
  // Deaths remembered at most; beyond, the oldest is forgotten early (a hostile stream of
  // deaths costs bounded memory). A well-behaved server sends a few thousand a second.
  static constexpr size_t MAX_DEATHS = 65536;

  void NoteDeath(uint32_t id, uint32_t now);
  // Seen die at most DEAD_MS before now.
  bool IsRecentlyDead(uint32_t id, uint32_t now);
  // Asks for the id now; requestStep = step.
  static void Ask(CNetLibClient& net, uint32_t id, uint32_t step, uint32_t& requestStep);
  // Asks again when more than REPEAT_STEPS have passed since requestStep; whether it asked.
  static bool AskAgainWhenDue(CNetLibClient& net, uint32_t id, uint32_t step, uint32_t& requestStep);
  // Forgets every death (a new connection).
  void Clear();
  size_t GetRememberedCount() const { return m_Order.size(); }

 private:
  struct stDeath {
    uint32_t m_Id;
    uint32_t m_Tick;
  };
  void ForgetOlderThan(uint32_t now);
  void ForgetOldest();

  std::deque<stDeath> m_Order;                      // oldest first
  std::unordered_map<uint32_t, uint32_t> m_Deaths;  // id -> tick of its latest death
};
