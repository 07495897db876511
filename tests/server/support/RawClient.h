#pragma once
// A client played by hand over loopback sockets from an address of its own (127.0.0.<host>),
// one handshake step at a time, so a test can stop anywhere and send what no game client
// would. Sends never wait: what the stream does not take stays queued in order (a flood
// backs up here, never misaligned), and datagrams the system does not take are lost.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/Socket.h"

class CRawClient {
 public:
  // Connects the stream; the server must accept it (a server tick) before ReadPort.
  CRawClient(uint16_t serverPort, uint8_t host);
  ~CRawClient();
  CRawClient(const CRawClient&) = delete;
  CRawClient& operator=(const CRawClient&) = delete;

  bool IsConnected() const { return m_Stream != NET_NO_SOCKET; }
  // Reads the port message, the first thing the server sends; false when it is not there.
  bool ReadPort();
  // The port message at the start of bytes received so far: taken out of them; false while
  // they are too few (or are something else).
  bool TakePort(std::vector<uint8_t>& received);
  uint16_t GetDatagramPort() const { return m_DatagramPort; }
  void SendVersion(uint16_t version = 1);
  // A datagram socket from the same address, connected to the client's datagram port.
  void OpenDatagram();
  void SendAck() { SendDatagram({0x0C, 0x00}); }
  void SendLogin(const char* name, uint16_t config = 0);

  // Queues bytes for the stream and sends what the socket takes.
  void SendStream(const std::vector<uint8_t>& bytes);
  void SendDatagram(const std::vector<uint8_t>& bytes);
  // copies of the message, packed back to back into datagrams of at most 1024 bytes.
  void SendDatagrams(const std::vector<uint8_t>& message, size_t copies);
  // Sends what the stream still holds.
  void Pump();
  size_t Queued() const { return m_Out.size(); }

  // What the stream has received since the last call (nothing is waited for). Sets closed
  // when the server has closed it.
  std::vector<uint8_t> ReadStream(bool* closed = nullptr);
  // Reads and forgets every waiting datagram; how many there were.
  size_t DrainDatagrams();
  void Close();

 private:
  NetSocket m_Stream = NET_NO_SOCKET;
  NetSocket m_Datagram = NET_NO_SOCKET;
  uint8_t m_Host;
  uint16_t m_DatagramPort = 0;
  std::vector<uint8_t> m_Out;
};

// A message's wire bytes.
template <class T>
std::vector<uint8_t> WireOf(const T& message) {
  std::vector<uint8_t> bytes(1024);
  const int32_t length = message.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
  bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return bytes;
}
