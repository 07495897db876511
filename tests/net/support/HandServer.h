#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/net/Socket.h"
#include "tests/net/support/NetSides.h"

// The server's side of one client connection played by hand on 127.0.0.1, for tests of what a
// client sends: the listener, the accepted stream, and the datagram socket the port message
// gives the client.
class CHandServer {
 public:
  // One message of a datagram the client sent: its kind, and the id a request names.
  struct stMessage {
    uint16_t m_Kind = 0;
    uint32_t m_Requested = 0;
    bool operator==(const stMessage&) const = default;
  };
  using Datagram = std::vector<stMessage>;
  static stMessage Input();
  static stMessage Request(uint32_t id);

  CHandServer();
  ~CHandServer();
  CHandServer(const CHandServer&) = delete;
  CHandServer& operator=(const CHandServer&) = delete;

  uint16_t GetPort() const { return m_Listener.m_Port; }
  // Accepts the client's connection and reads its version, sends the port message, reads the
  // acknowledgement (running poll, the client's side, meanwhile), connects the datagram socket
  // back to it and confirms the link.
  bool Join(const std::function<void()>& poll);
  void SendStream(const std::vector<uint8_t>& bytes);
  void SendDatagram(const std::vector<uint8_t>& bytes);
  // The datagrams the client sent up to and including the next one with an input (a bounded
  // wait); every message in them must be a request or an input.
  std::vector<Datagram> ReadUntilInput();
  // One datagram, if one arrives within the bounded wait.
  bool ReadDatagram(Datagram* datagram);

  static std::vector<uint8_t> Auth(uint32_t ship);
  static std::vector<uint8_t> Info(uint32_t id, int32_t kind, bool own = false);
  static std::vector<uint8_t> Death(uint32_t id);
  // A server frame listing the ids, nothing changed.
  std::vector<uint8_t> Frame(const std::vector<uint32_t>& ids);

 private:
  stRawListener m_Listener;
  NetSocket m_Stream = NET_NO_SOCKET;
  NetSocket m_Datagram = NET_NO_SOCKET;
  uint32_t m_Stamp = 100;
};

// Waits boundedly until both sockets of a connection hold something to read.
bool WaitDelivered(NetSocket stream, NetSocket datagram);
