#pragma once
#include <cstdint>

#include "net/NetLib.h"
#include "net/NetRetiredPeers.h"
#include "platform/net/Socket.h"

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

  // Starts connecting to host (a name or a dotted address) at port without waiting for the
  // connection: once it is made (on the loopback address usually at once, otherwise in a
  // later Poll), connect (2) is raised locally and the version sent. True when the connection
  // is made or on its way; false when the name does not resolve, the connection fails at
  // once, or it is gone again by the end (a handler or the version send dropped it). Only
  // while there is no connection and none on its way. The name lookup itself may wait.
  bool Connect(const char* host, uint16_t port);
  // A connection Connect started is not made yet; Poll finishes it, or fails it with
  // "Unable to connect to host!" and leaves no connection.
  bool IsConnecting() const { return m_Connecting != NET_NO_SOCKET; }
  // Gives up a connection on its way (closes its socket); nothing is raised.
  void CancelConnect();
  void Poll() override;
  // Sends the message together with whatever is held.
  void Send(INetMessage* message) override;
  // Holds the message for the next Send or Poll instead of sending it now: datagram messages
  // are packed into the batch that the next Send's datagram (the pass's input) or the next
  // Poll sends, so a burst of them costs one datagram per 1024 bytes.
  virtual void Hold(INetMessage* message);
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
  // Looks at a connection on its way; makes the record once it is made.
  void ContinueConnect();
  void FailConnect();

  stNetClient* m_Connection = nullptr;
  // The stream socket of a connection on its way, and the address it goes to.
  NetSocket m_Connecting = NET_NO_SOCKET;
  stNetAddress m_ConnectingTo;
  CNetRetiredPeers m_Retired;
};
