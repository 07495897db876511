#pragma once
#include <cstdint>

#include "net/NetLib.h"
#include "net/NetRetiredPeers.h"

// NetLib's client side: the one connection to a game server.
//
// Datagram handshake, client half: Connect sends the version (01 00 01 00) on the stream; the
// server's port message (kind 11) makes the client connect its datagram socket to that port
// on the server's address and send 0C 00 on it; the server's kind 12 on the stream confirms
// the link (GetPeer()->m_DatagramConfirmed).
class CNetLibClient : public CNetLib {
 public:
  CNetLibClient() = default;
  ~CNetLibClient() override;

  // Connects to host (a name or a dotted address) at port, raises connect (2) locally and
  // sends the version. False when the name does not resolve, the connection fails, or the
  // connection is gone again by the end (a handler or the version send dropped it). Only
  // while there is no connection.
  bool Connect(const char* host, uint16_t port);
  void Poll() override;
  void Send(INetMessage* message) override;
  bool OnStartup() override { return true; }
  // Raises disconnect (3) locally and releases the connection.
  void DropPeer(uint32_t id) override;

  stNetClient* GetPeer() const { return m_Connection; }
  // Repeats the acknowledgement on the datagram socket, once the port message connected it.
  void ResendPortAck();
  // The port message's step: acts on the first port message with a non-zero port only.
  void OnPortMessage(uint16_t port);

 protected:
  stNetClient* FindPeer(uint32_t id) const override;

 private:
  void SendPortAck();

  stNetClient* m_Connection = nullptr;
  CNetRetiredPeers m_Retired;
};
