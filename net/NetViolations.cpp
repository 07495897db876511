/*
 * Logs a peer's repeats beyond the first of each kind: counts of 3 and 1 report 2, and zero prints
 * nothing.
 */
#include "net/NetViolations.h"

#include "platform/Log.h"

void CNetViolations::PrintSummary(uint32_t peerId) const {
  const uint64_t unprinted = Unprinted();
  if (unprinted > 0)
    LogPrint("Peer %u: %llu more protocol violations ignored\n", peerId, static_cast<unsigned long long>(unprinted));
}
