#include "net/NetClient.h"

void stNetClient::Init(uint32_t id, NetSocket stream, const stNetAddress& address, bool& ok) {
  m_Id = id;
  m_PeerAddress = address;
  m_Stream = stream;
  m_DatagramConfirmed = 0;
  m_DatagramConnected = 0;
  m_StreamInLength = 0;
  m_StreamOut.Clear();
  m_DatagramOut.Clear();
  m_Budget = NO_BUDGET;
  m_HeldDatagrams.clear();
  m_Violations.Clear();
  m_AcceptedAt = 0;
  m_VersionAccepted = 0;
  m_LoggedIn = 0;
  m_ExhaustedPolls = 0;
  m_Datagram = NetOpenDatagram();
  NetSetNoDelay(m_Stream);
  ok = m_Datagram != NET_NO_SOCKET;
}

void stNetClient::Close() {
  if (m_Datagram != NET_NO_SOCKET) m_DatagramOut.Flush(m_Datagram);
  if (m_Stream != NET_NO_SOCKET) m_StreamOut.Flush(m_Stream);
  m_DatagramOut.Clear();
  NetClose(m_Datagram);
  m_Datagram = NET_NO_SOCKET;
  NetClose(m_Stream);
  m_Stream = NET_NO_SOCKET;
  m_StreamOut.Clear();
  m_StreamInLength = 0;
  m_HeldDatagrams.clear();
}
