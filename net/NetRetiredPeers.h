#pragma once
#include <vector>

#include "net/NetClient.h"

// Connection records that were dropped. Their sockets close at once, but the records live
// until FreeAll, so a dispatcher still walking a packet of a dropped peer never reads freed
// memory and never mistakes a new record at the same address for the old one.
class CNetRetiredPeers {
 public:
  CNetRetiredPeers() = default;
  ~CNetRetiredPeers() { FreeAll(); }
  CNetRetiredPeers(const CNetRetiredPeers&) = delete;
  CNetRetiredPeers& operator=(const CNetRetiredPeers&) = delete;

  // Closes the peer's sockets and tells how many of its violations went unprinted.
  void Retire(stNetClient* peer) {
    if (!peer) return;
    peer->m_Violations.PrintSummary(peer->m_Id);
    peer->Close();
    m_Peers.push_back(peer);
  }
  void FreeAll() {
    for (stNetClient* peer : m_Peers) delete peer;
    m_Peers.clear();
  }

 private:
  std::vector<stNetClient*> m_Peers;
};
