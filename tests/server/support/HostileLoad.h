#pragma once
// Strangers against a server running in real time: clients that flood one cheap kind of
// message as fast as the server takes it, and connections that never say anything. Each runs
// by Step() from one loop, never waits, and starts again when the server drops it, as a
// persistent attacker would. Used by the host program's tests and the hostile-load benchmark.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/server/support/RawClient.h"

enum class eAttack {
  LocalKind,        // 02 00 on the stream
  RepeatedLogin,    // logins of a logged-in client
  EarlyLogin,       // logins before the datagram handshake
  StreamAck,        // 0C 00 on the stream
  DatagramAck,      // 0C 00 datagrams after the handshake
  EarlyRequest,     // entity requests on the stream before the handshake
  FastInput,        // 2000 inputs a second, one datagram each
  COUNT
};

const char* AttackName(eAttack attack);

class CFlooder {
 public:
  CFlooder(uint16_t serverPort, uint8_t host, eAttack attack);
  // Moves the handshake on as far as the attack wants it, sends a burst, forgets what came back.
  void Step(uint32_t now);
  // Times the server closed the connection.
  uint32_t GetDrops() const { return m_Drops; }

 private:
  enum class eState { WaitPort, WaitEcho, Flooding };
  void Restart(uint32_t now);

  uint16_t m_ServerPort;
  uint8_t m_Host;
  eAttack m_Attack;
  std::unique_ptr<CRawClient> m_Raw;
  eState m_State = eState::WaitPort;
  std::vector<uint8_t> m_Inbox;
  uint32_t m_LastAck = 0;
  uint32_t m_LastInput = 0;
  uint32_t m_OpenedAt = 0;
  uint32_t m_Drops = 0;
};

// count connections from 127.0.0.<host> that send nothing; those the server closes or refuses
// are opened again.
class CIdleConnections {
 public:
  CIdleConnections(uint16_t serverPort, uint8_t host, size_t count);
  void Step(uint32_t now);
  // Connections the server has accepted and not closed (it sent the port message).
  size_t CountAccepted() const;

 private:
  uint16_t m_ServerPort;
  uint8_t m_Host;
  std::vector<std::unique_ptr<CRawClient>> m_Raw;
  std::vector<uint8_t> m_Accepted;
  std::vector<uint32_t> m_OpenedAt;
};
