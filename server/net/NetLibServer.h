#pragma once
#include <cstdint>
#include <vector>

#include "net/NetLib.h"
#include "platform/net/Socket.h"
#include "server/net/NetClientTable.h"
#include "server/net/NetSendWorkers.h"

// NetLib's server side: the listening socket and one stNetClient per accepted client, each
// with a datagram socket of its own on a port the system chooses.
//
// Datagram handshake, server half: accept; bind the client's datagram socket on the address
// the client reached us on, port P chosen by the system; send the port message (11, P) on the
// stream. The client's 0C 00 arrives on the socket bound to P: when it comes from the IP of
// the client's stream connection, that socket is connected to its source and 12 is echoed on
// the stream. Until then the client's datagram socket dispatches kind 12 only. Later
// acknowledgements are ignored: the socket is connected, and the echo went on the stream.
//
// What a stranger may cost: each client dispatches at most its message budget per poll (the
// rest waits, in order), and one that uses it all up for too many polls in a row is dropped;
// a connection that has not logged in within the login deadline is dropped; one address holds
// at most so many connections. The server application sets the last two; a bare NetLib
// server has neither.
//
// Sending: messages are held per client and leave in few system calls (a datagram batch in
// one sendmmsg, the stream queue in one send). Those system calls are most of the cost of
// sending, so helper threads make them: a player's datagrams as soon as its replication hands
// them over (Release), while the tick goes on, and every client's rest at the flush. The
// helpers touch nothing but the bytes held for a client and its sockets; everything else
// (handlers, drops, lines, the world) stays on the server's thread, and the flush returns
// only once everything has been sent.
class CNetLibServer : public CNetLib {
 public:
  static constexpr uint32_t DEFAULT_MAX_CLIENTS = 64;
  // Messages a client may have dispatched per poll: far above what a player sends in a tick
  // (an input per frame and a few entity requests).
  static constexpr uint32_t DEFAULT_MESSAGE_BUDGET = 256;
  // Polls in a row with the whole budget used before the client is dropped (about 5 s).
  static constexpr uint32_t DEFAULT_EXHAUSTED_LIMIT = 150;
  // A score list of 128 entries would no longer fit a 1024-byte message.
  static constexpr uint32_t MAX_CLIENTS_LIMIT = 127;
  static constexpr int MAX_ACCEPTS_PER_POLL = 16;
  // Clients with something to send from which a flush spreads its system calls over threads.
  static constexpr size_t PARALLEL_FLUSH_CLIENTS = 8;
  static constexpr int LISTEN_BACKLOG = 10;

  CNetLibServer() = default;
  ~CNetLibServer() override;

  // Opens, binds (any local address) and listens on port; 0 takes a free port (see GetPort).
  bool Listen(uint16_t port);
  // Accepts waiting connections, drops those past the login deadline, then reads every
  // client within its budget, then flushes (what handlers sent leaves within the same poll).
  void Poll() override;
  // Holds the message for the client whose id is the message's peer id, until the next
  // Flush or Poll; nothing when that client is gone.
  void Send(INetMessage* message) override;
  // The client's datagrams of this tick are complete: a helper thread sends them now, while
  // the tick goes on (only datagrams: they need no answer and no drop). Later datagrams for
  // the client wait for those, and the flush for both.
  void Release(uint32_t id) override;
  // Sends what every client holds: once per tick, after the tick's messages were sent. The
  // system calls of many clients run on helper threads (CNetSendWorkers); reports and drops
  // follow on this thread, in slot order, once all have returned.
  void Flush();
  bool OnStartup() override { return true; }
  // Raises disconnect (3) locally with the id and removes the client.
  void DropPeer(uint32_t id) override;
  // Accepts one connection; false when none was accepted (none waiting, or accept failed).
  bool Accept();

  // The port the listening socket is bound to; 0 without one.
  uint16_t GetPort() const;
  // Connections beyond this many clients are closed at once; at most MAX_CLIENTS_LIMIT.
  void SetMaxClients(uint32_t count);
  uint32_t GetMaxClients() const { return m_MaxClients; }
  // Milliseconds from accept by which a client must have logged in (stNetClient::m_LoggedIn);
  // 0: no deadline.
  void SetLoginDeadline(uint32_t ms) { m_LoginDeadlineMs = ms; }
  uint32_t GetLoginDeadline() const { return m_LoginDeadlineMs; }
  // Connections one IP address may hold at once; 0: any number.
  void SetConnectionsPerAddress(uint32_t count) { m_ConnectionsPerAddress = count; }
  uint32_t GetConnectionsPerAddress() const { return m_ConnectionsPerAddress; }
  // At least 1 message per poll.
  void SetMessageBudget(uint32_t messages) { m_MessageBudget = messages > 0 ? messages : 1; }
  uint32_t GetMessageBudget() const { return m_MessageBudget; }

  // Threads that help Release and Flush (none until the first hand-over).
  size_t GetSendHelperCount() const { return m_SendWorkers.GetHelperCount(); }
  CNetSendWorkers& GetSendWorkers() { return m_SendWorkers; }

  CNetClientTable& GetClients() { return m_Clients; }
  const CNetClientTable& GetClients() const { return m_Clients; }

 protected:
  stNetClient* FindPeer(uint32_t id) const override;
  void WaitForHandedOver() override { SettleReleased(); }
  bool AcceptsDatagram(const stNetClient& peer, uint16_t id) const override;

 private:
  void PollClient(size_t block, size_t slot, bool streamReadable, bool datagramReadable);
  // Waits for the datagrams handed to helpers and reports what their sends met.
  void SettleReleased();
  // Removes, with one line each, the clients that have not logged in by the deadline.
  void DropLateClients();
  size_t CountConnectionsFrom(const stNetAddress& address) const;

  CNetClientTable m_Clients;
  NetSocket m_Listener = NET_NO_SOCKET;
  uint32_t m_MaxClients = DEFAULT_MAX_CLIENTS;
  uint32_t m_LoginDeadlineMs = 0;
  uint32_t m_ConnectionsPerAddress = 0;
  uint32_t m_MessageBudget = DEFAULT_MESSAGE_BUDGET;
  // Poll's readiness check: stream and datagram socket of each slot, in slot order.
  std::vector<NetSocket> m_PollSockets;
  std::vector<uint8_t> m_PollReadable;
  // Flush: the clients with something to send, and what their system calls met.
  struct stFlushing {
    stNetClient* m_Client;
    uint32_t m_Id;
    stFlushOutcome m_Outcome;
  };
  std::vector<stFlushing> m_Flushing;
  // Clients whose datagrams a helper was given since the last settling.
  std::vector<stFlushing> m_Released;
  CNetSendWorkers m_SendWorkers;
};
