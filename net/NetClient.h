#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/NetViolations.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/NetAddress.h"
#include "platform/net/OutputQueue.h"
#include "platform/net/Socket.h"

// A datagram read but not dispatched yet for want of budget: its bytes from m_At on are due.
struct stNetHeldDatagram {
  std::vector<uint8_t> m_Bytes;
  size_t m_At = 0;
  stNetAddress m_Sender;
};

// One NetLib connection: a stream socket plus a datagram socket of its own. The client holds
// one (id 0), the server one per accepted client (ids from 1). A record is owned by the side
// that opened the connection; Close runs before it is freed.
struct stNetClient {
  // Most bytes a stream message can span; also the reassembly buffer's size.
  static constexpr size_t STREAM_BUFFER_SIZE = 1024;
  // A budget that is never used up.
  static constexpr uint32_t NO_BUDGET = UINT32_MAX;

  uint32_t m_Id = 0;
  // Client: the server confirmed the datagram handshake.
  uint8_t m_DatagramConfirmed = 0;
  // Client: the server's address it connected to. Server: the address accept returned.
  stNetAddress m_PeerAddress;
  NetSocket m_Stream = NET_NO_SOCKET;
  NetSocket m_Datagram = NET_NO_SOCKET;
  // The datagram socket is connected to the peer's datagram port: on the client after the
  // port message, on the server once the handshake completed.
  uint8_t m_DatagramConnected = 0;

  // Stream bytes received but not dispatched yet: the start of an incomplete message.
  uint8_t m_StreamIn[STREAM_BUFFER_SIZE] = {};
  size_t m_StreamInLength = 0;
  // Stream bytes held for the next flush, or not taken by the socket yet.
  CNetOutputQueue m_StreamOut;
  // Datagram messages held for the next flush.
  CNetDatagramBatch m_DatagramOut;
  // Server: datagrams handed over before the flush (CNetLibServer::Release), sent by a helper
  // thread on m_DatagramSendSocket while m_HandedOver is not NOT_HANDED_OVER. The helper sets
  // the error it met (0: none), then the state back; nothing else sends on the socket
  // meanwhile, and a close meanwhile leaves closing it to the helper (CLOSE_AFTER_SEND).
  enum : uint8_t { NOT_HANDED_OVER, SENDING, CLOSE_AFTER_SEND };
  CNetDatagramBatch m_DatagramSending;
  NetSocket m_DatagramSendSocket = NET_NO_SOCKET;
  std::atomic<uint8_t> m_HandedOver{NOT_HANDED_OVER};
  int m_DatagramSendError = 0;

  // Messages of this peer that may still be dispatched in the current poll; what is over
  // waits (in the socket, the reassembly buffer or m_HeldDatagrams) for the next poll. The
  // server sets it per tick; NO_BUDGET never runs out.
  uint32_t m_Budget = NO_BUDGET;
  // Datagrams already read when the budget ran out, oldest first; dispatched before any newer.
  std::deque<stNetHeldDatagram> m_HeldDatagrams;
  CNetViolations m_Violations;

  // Server: tick count when the connection was accepted.
  uint32_t m_AcceptedAt = 0;
  // Server: the client sent a matching version.
  uint8_t m_VersionAccepted = 0;
  // Server: the client logged in and has its ship; the login deadline no longer applies.
  uint8_t m_LoggedIn = 0;
  // Server: polls in a row in which the client used up its budget.
  uint32_t m_ExhaustedPolls = 0;

  // Stores the values, sets TCP_NODELAY on the stream and opens the datagram socket; ok is
  // false when that could not be opened (the caller then releases the record).
  void Init(uint32_t id, NetSocket stream, const stNetAddress& address, bool& ok);
  bool IsHandedOver() const { return m_HandedOver.load(std::memory_order_acquire) != NOT_HANDED_OVER; }
  // The helper's part of a hand-over: sends m_DatagramSending, then closes the socket if the
  // record was closed meanwhile. The record is not touched afterwards.
  void SendHandedOver();
  // Sends what is held as far as the sockets take it without waiting (a message sent just
  // before a drop still leaves), then closes the datagram socket, then the stream socket.
  // Datagrams handed over still leave, before the socket closes; those held after them go.
  void Close();
  // Server side: binds the datagram socket to the address the client reached the server on,
  // at a port the system chooses; that port, or 0 on failure.
  uint16_t BindDatagram();
};
