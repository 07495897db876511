#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/net/DatagramBatch.h"
#include "platform/net/NetAddress.h"
#include "platform/net/OutputQueue.h"
#include "platform/net/Socket.h"

// One NetLib connection: a stream socket plus a datagram socket of its own. The client holds
// one (id 0), the server one per accepted client (ids from 1). A record is owned by the side
// that opened the connection; Close runs before it is freed.
struct stNetClient {
  // Most bytes a stream message can span; also the reassembly buffer's size.
  static constexpr size_t STREAM_BUFFER_SIZE = 1024;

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

  // Stores the values, sets TCP_NODELAY on the stream and opens the datagram socket; ok is
  // false when that could not be opened (the caller then releases the record).
  void Init(uint32_t id, NetSocket stream, const stNetAddress& address, bool& ok);
  // Sends what is held as far as the sockets take it without waiting (a message sent just
  // before a drop still leaves), then closes the datagram socket, then the stream socket.
  void Close();
  // Server side: binds the datagram socket to the address the client reached the server on,
  // at a port the system chooses; that port, or 0 on failure.
  uint16_t BindDatagram();
};
