/*
 * Sets up, sends from and closes one connection record. The helper's SendHandedOver and the
 * owner's Close may run at once and settle it through m_HandedOver: each tries to swap it away
 * from SENDING, only one succeeds, and so just one of them closes the datagram socket.
 */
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
  m_DatagramSending.Clear();
  m_DatagramSendSocket = NET_NO_SOCKET;
  m_DatagramSendError = 0;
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

void stNetClient::SendHandedOver() {
  const NetSocket socket = m_DatagramSendSocket;
  // Stored before the state changes, so a thread that sees IsHandedOver turn false also sees this
  // error.
  m_DatagramSendError = m_DatagramSending.Flush(socket) ? 0 : NetLastError();
  uint8_t state = SENDING;
  if (m_HandedOver.compare_exchange_strong(state, NOT_HANDED_OVER, std::memory_order_acq_rel)) return;
  // Closed meanwhile: the socket is this thread's to close.
  NetClose(socket);
  m_HandedOver.store(NOT_HANDED_OVER, std::memory_order_release);
}

void stNetClient::Close() {
  uint8_t state = SENDING;
  if (m_HandedOver.compare_exchange_strong(state, CLOSE_AFTER_SEND, std::memory_order_acq_rel)) {
    // The helper closes the datagram socket once it has sent what it holds.
    m_DatagramOut.Clear();
    // Forgetting the handle keeps the flush and close below away from the socket the helper is
    // still using.
    m_Datagram = NET_NO_SOCKET;
  }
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
