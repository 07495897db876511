#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// What one peer sent that the protocol does not allow. Each kind is printed once per peer and
// only counted after that, so a peer repeating a violation costs a counter, never a line.
enum class eNetViolation : uint8_t {
  LocalKind,          // connect or disconnect (raised locally only) read from a socket
  BeforeHandshake,    // a datagram kind other than the acknowledgement before the handshake
  UnknownDatagramId,  // a datagram beginning with an id no prototype has
  CorruptDatagram,    // a datagram message that does not read
  OversizedDatagram,  // a datagram longer than 1024 bytes
  StreamAck,          // the datagram acknowledgement read from the stream
  EarlyLogin,         // a login before the version and the datagram handshake
  RepeatedLogin,      // a login of a connection that has its ship
  DatagramSendFailed, // a datagram to the peer that the system refused
  HandshakeConnect,   // the datagram socket could not be connected to the acknowledgement's source
  COUNT
};

class CNetViolations {
 public:
  // Counts one; true when it is the first of its kind (the caller prints its line).
  bool Note(eNetViolation kind) { return m_Counts[static_cast<size_t>(kind)]++ == 0; }
  uint64_t Count(eNetViolation kind) const { return m_Counts[static_cast<size_t>(kind)]; }
  // Violations beyond the first of each kind: those that were not printed.
  uint64_t Unprinted() const {
    uint64_t n = 0;
    for (uint64_t count : m_Counts) n += count > 0 ? count - 1 : 0;
    return n;
  }
  // "Peer N: M more protocol violations ignored\n" when there were any beyond the printed ones.
  void PrintSummary(uint32_t peerId) const;
  void Clear() { m_Counts.fill(0); }

 private:
  std::array<uint64_t, static_cast<size_t>(eNetViolation::COUNT)> m_Counts{};
};
