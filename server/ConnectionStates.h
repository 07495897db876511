#pragma once
#include <cstdint>
#include <unordered_set>

// Per connection: whether the client has sent a matching version. A login counts only after
// the version and the datagram handshake (the connection record knows the latter).
class CConnectionStates {
 public:
  void SetVersionAccepted(uint32_t clientId) { m_Versioned.insert(clientId); }
  bool IsVersionAccepted(uint32_t clientId) const { return m_Versioned.count(clientId) != 0; }
  // The connection is gone; its id is never handed out again.
  void Forget(uint32_t clientId) { m_Versioned.erase(clientId); }

 private:
  std::unordered_set<uint32_t> m_Versioned;
};
