#pragma once
#include "net/ClientMessages.h"
#include "net/NetLibClient.h"
#include "net/ServerMessages.h"
#include "server/net/NetLibServer.h"
#include "tests/net/support/NetTestSupport.h"

// A server and a client as the two deliverables set them up, with recording test receivers
// in place of the game's handlers and NetLib's own handshake classes.
struct stNetSides {
  CNetLibServer m_Server;
  CNetLibClient m_Client;
  uint16_t m_Port = 0;

  stNetSides() {
    Dispatched().clear();
    g_OnProcess = nullptr;
    RegisterTestReceivers(m_Server);
    const ServerNet::CNetMsgPortAckServer serverAck;
    m_Server.RegisterMessage(&serverAck);
    RegisterTestReceivers(m_Client);
    const ClientNet::CNetMsgPort port;
    const ClientNet::CNetMsgPortAckClient clientAck;
    m_Client.RegisterMessage(&port);
    m_Client.RegisterMessage(&clientAck);
    m_Server.Init();
    m_Client.Init();
    m_Server.Listen(0);
    m_Port = m_Server.GetPort();
  }
  ~stNetSides() { g_OnProcess = nullptr; }

  void PollBoth() {
    m_Server.Poll();
    m_Client.Poll();
  }
  // Connects the client and pumps both sides until the datagram link is confirmed.
  bool Join() {
    if (!m_Client.Connect("127.0.0.1", m_Port)) return false;
    return PumpUntil([this] { PollBoth(); },
                     [this] { return m_Client.GetPeer() && m_Client.GetPeer()->m_DatagramConfirmed; });
  }
  size_t CountFrom(uint16_t id, bool serverSide) const {
    size_t n = 0;
    for (const auto& d : Dispatched())
      if (d.m_Id == id && (d.m_PeerId != 0) == serverSide) ++n;
    return n;
  }
};

// A bare listening socket on 127.0.0.1, for playing the server by hand.
struct stRawListener {
  NetSocket m_Socket = NET_NO_SOCKET;
  uint16_t m_Port = 0;
  explicit stRawListener(int backlog = 10) {
    NetStartup();
    m_Socket = NetOpenStream();
    NetBind(m_Socket, Loopback(0));
    NetListen(m_Socket, backlog);
    m_Port = LocalPort(m_Socket);
  }
  ~stRawListener() { NetClose(m_Socket); }
  NetSocket Accept() {
    if (!WaitReadable(m_Socket)) return NET_NO_SOCKET;
    return NetAccept(m_Socket, nullptr);
  }
};

// A listener whose accept queue is full and which accepts nothing: the system drops every new
// connection attempt's first packet without an answer, as an address that swallows packets
// does, and the attempt waits (retrying) until the queue has room or the listener goes.
struct stFullListener : stRawListener {
  NetSocket m_Filler = NET_NO_SOCKET;
  bool m_Full = false;
  // A backlog of 0 holds one made connection: the filler's.
  stFullListener() : stRawListener(0) {
    m_Filler = RawConnect(m_Port);
    m_Full = m_Filler != NET_NO_SOCKET && WaitReadable(m_Socket);
  }
  ~stFullListener() { NetClose(m_Filler); }
  // Accepts (and closes) the filler: the queue has room for the next retry.
  void MakeRoom() { NetClose(NetAccept(m_Socket, nullptr)); }
  void Close() {
    NetClose(m_Socket);
    m_Socket = NET_NO_SOCKET;
  }
};
