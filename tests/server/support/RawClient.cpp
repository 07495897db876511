/*
 * Plays the client's side of the connection by hand over one stream and one datagram socket, both
 * bound to the same loopback address. The port message must be taken first, because OpenDatagram
 * connects to the port it carries. Stream output goes through m_Out and Pump, which keeps unsent
 * bytes for later, while datagrams go straight to their socket. A socket that could not be set up
 * is held as NET_NO_SOCKET.
 */
#include "tests/server/support/RawClient.h"

#include <cerrno>

#include "net/NetMessages.h"

namespace {

stNetAddress Local(uint8_t host, uint16_t port) {
  stNetAddress address;
  address.m_Ip = NetIpv4(127, 0, 0, host);
  address.m_Port = port;
  return address;
}

}  // namespace

CRawClient::CRawClient(uint16_t serverPort, uint8_t host) : m_Host(host) {
  NetStartup();
  m_Stream = NetOpenStream();
  // Failure is not thrown: the stream stays NET_NO_SOCKET and IsConnected tells the caller.
  if (m_Stream == NET_NO_SOCKET) return;
  // Not waiting: a server whose backlog is full would hold the caller for a second or more.
  if (!NetBind(m_Stream, Local(host, 0)) || !NetConnectNoWait(m_Stream, Local(1, serverPort))) Close();
}

CRawClient::~CRawClient() { Close(); }

// The handles are reset because the destructor calls this again, and by then the system may have
// given the old numbers to other sockets.
void CRawClient::Close() {
  NetClose(m_Stream);
  NetClose(m_Datagram);
  m_Stream = m_Datagram = NET_NO_SOCKET;
}

// Reading single bytes leaves whatever follows the four-byte port message in the socket for
// ReadStream.
bool CRawClient::ReadPort() {
  std::vector<uint8_t> received;
  uint8_t byte = 0;
  // The server sent it during the tick that accepted us: it is here or it is not coming.
  for (int i = 0; i < 1000 && received.size() < 4; ++i) {
    const int n = NetRecv(m_Stream, &byte, 1);
    if (n <= 0 && n != NET_WOULD_BLOCK) return false;
    if (n > 0) received.push_back(byte);
  }
  return TakePort(received);
}

// Two bytes of id, then two of port. Only these four are removed, so six received bytes leave two
// for the caller.
bool CRawClient::TakePort(std::vector<uint8_t>& received) {
  if (received.size() < 4 || NetReadU16(received.data()) != NETMSG_PORT) return false;
  m_DatagramPort = NetReadU16(received.data() + 2);
  received.erase(received.begin(), received.begin() + 4);
  return m_DatagramPort != 0;
}

void CRawClient::SendVersion(uint16_t version) {
  TNetMsgVersion<CNetMsgNone> message;
  message.m_Version = version;
  SendStream(WireOf(message));
}

void CRawClient::OpenDatagram() {
  NetClose(m_Datagram);
  m_Datagram = NetOpenDatagram();
  if (m_Datagram == NET_NO_SOCKET) return;
  if (!NetBind(m_Datagram, Local(m_Host, 0)) || !NetConnect(m_Datagram, Local(1, m_DatagramPort))) {
    NetClose(m_Datagram);
    m_Datagram = NET_NO_SOCKET;
  }
}

void CRawClient::SendLogin(const char* name, uint16_t config) {
  TNetLogin<CNetMsgNone> login;
  login.Set(name, "", config);
  SendStream(WireOf(login));
}

void CRawClient::SendStream(const std::vector<uint8_t>& bytes) {
  m_Out.insert(m_Out.end(), bytes.begin(), bytes.end());
  Pump();
}

void CRawClient::Pump() {
  size_t sent = 0;
  while (m_Stream != NET_NO_SOCKET && sent < m_Out.size()) {
    // The socket may take just part of the queue. Only the bytes it took are erased below, so the
    // next Pump goes on in the middle of a message if it must.
    const int n = NetSend(m_Stream, m_Out.data() + sent, m_Out.size() - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  m_Out.erase(m_Out.begin(), m_Out.begin() + static_cast<std::ptrdiff_t>(sent));
}

void CRawClient::SendDatagram(const std::vector<uint8_t>& bytes) {
  if (m_Datagram != NET_NO_SOCKET) NetSend(m_Datagram, bytes.data(), bytes.size());
}

void CRawClient::SendDatagrams(const std::vector<uint8_t>& message, size_t copies) {
  // A two-byte message fits 512 times, so 1024 copies go out as two datagrams. An empty message or
  // one over 1024 bytes goes one per datagram, which also avoids dividing by zero.
  const size_t perDatagram = message.empty() || message.size() > 1024 ? 1 : 1024 / message.size();
  std::vector<uint8_t> datagram;
  while (copies > 0) {
    datagram.clear();
    for (size_t i = 0; i < perDatagram && copies > 0; ++i, --copies)
      datagram.insert(datagram.end(), message.begin(), message.end());
    SendDatagram(datagram);
  }
}

std::vector<uint8_t> CRawClient::ReadStream(bool* closed) {
  std::vector<uint8_t> bytes;
  if (closed) *closed = m_Stream == NET_NO_SOCKET;
  uint8_t buffer[4096];
  for (;;) {
    if (m_Stream == NET_NO_SOCKET) break;
    // Reads until the socket has no more to give, so bytes that arrived before a close are still
    // returned along with the closed flag.
    const int n = NetRecv(m_Stream, buffer, sizeof(buffer));
    if (n > 0) {
      bytes.insert(bytes.end(), buffer, buffer + n);
      continue;
    }
    // Not connected yet reads as nothing to read.
    if (n != NET_WOULD_BLOCK && NetLastError() != ENOTCONN && closed) *closed = true;
    break;
  }
  return bytes;
}

size_t CRawClient::DrainDatagrams() {
  size_t count = 0;
  uint8_t buffer[2048];
  stNetAddress from;
  size_t full = 0;
  while (m_Datagram != NET_NO_SOCKET && NetRecvFrom(m_Datagram, buffer, sizeof(buffer), &from, &full) >= 0) ++count;
  return count;
}
