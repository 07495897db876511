/*
 * Plays the server's end of one connection so a test can decide each byte the client receives.
 * Join has to succeed first: it fills in the stream and connects the datagram socket that the send
 * and read methods use. Auth, Info, Death and Frame only build bytes, which the caller passes to
 * SendStream or SendDatagram. In the other direction ReadDatagram cuts what the client sent into
 * messages, and ReadUntilInput repeats it.
 */
#include "tests/net/support/HandServer.h"

#include <gtest/gtest.h>

#include "net/NetMessages.h"
#include "tests/net/support/NetTestSupport.h"

CHandServer::stMessage CHandServer::Input() { return stMessage{NETMSG_CLIENT_INPUT, 0}; }
CHandServer::stMessage CHandServer::Request(uint32_t id) { return stMessage{NETMSG_REQ_ENTITY, id}; }

CHandServer::CHandServer() : m_Datagram(RawDatagram()) {}

CHandServer::~CHandServer() {
  NetClose(m_Datagram);
  NetClose(m_Stream);
}

bool CHandServer::Join(const std::function<void()>& poll) {
  // poll is not run during the accept or the version read, so the client must have started
  // connecting and sent its four bytes without it.
  m_Stream = m_Listener.Accept();
  if (m_Stream == NET_NO_SOCKET || RawRead(m_Stream, 4).size() != 4) return false;
  TNetMsgPort<CNetMsgNone> port(LocalPort(m_Datagram));
  SendStream(SerializeOf(port));
  if (!PumpUntil(poll, [&] { return NetPollReadable(m_Datagram); })) return false;
  uint8_t ack[16];
  stNetAddress client;
  size_t full = 0;
  // The acknowledgement's source address is the only place the client's datagram port is learned;
  // once connected to it, SendDatagram needs no address.
  if (NetRecvFrom(m_Datagram, ack, sizeof(ack), &client, &full) != 2 || !NetConnect(m_Datagram, client)) return false;
  SendStream({0x0C, 0x00});
  return true;
}

void CHandServer::SendStream(const std::vector<uint8_t>& bytes) { RawSendAll(m_Stream, bytes); }

void CHandServer::SendDatagram(const std::vector<uint8_t>& bytes) { RawSendAll(m_Datagram, bytes); }

bool CHandServer::ReadDatagram(Datagram* datagram) {
  datagram->clear();
  if (!WaitReadable(m_Datagram)) return false;
  uint8_t bytes[2048];
  stNetAddress from;
  size_t full = 0;
  const int n = NetRecvFrom(m_Datagram, bytes, sizeof(bytes), &from, &full);
  if (n <= 0) return false;
  EXPECT_LE(full, size_t{INetMessage::MAX_PACKET_SIZE});
  // Measured once from a default message, so the walk below relies on inputs having one fixed
  // size.
  const size_t inputLength = SerializeOf(TNetClientInput<CNetMsgNone>()).size();
  const size_t length = static_cast<size_t>(n);
  // A request takes 6 bytes, two of kind and four of id, so a request followed by an input moves
  // at from 0 to 6 to 6 + inputLength.
  for (size_t at = 0; at + 2 <= length;) {
    stMessage m;
    m.m_Kind = NetReadU16(bytes + at);
    if (m.m_Kind == NETMSG_REQ_ENTITY && at + 6 <= length) {
      m.m_Requested = NetReadU32(bytes + at + 2);
      at += 6;
    } else if (m.m_Kind == NETMSG_CLIENT_INPUT && at + inputLength <= length) {
      at += inputLength;
    } else {
      // Without a known length the next message cannot be found, so the walk stops; the messages
      // before it stay in the result.
      ADD_FAILURE() << "unexpected message " << m.m_Kind;
      break;
    }
    datagram->push_back(m);
  }
  return true;
}

std::vector<CHandServer::Datagram> CHandServer::ReadUntilInput() {
  std::vector<Datagram> datagrams;
  Datagram one;
  while (ReadDatagram(&one)) {
    datagrams.push_back(one);
    // Only an input in last place ends the loop; a datagram that holds just requests is kept and
    // the next is awaited.
    if (!one.empty() && one.back() == Input()) break;
  }
  return datagrams;
}

std::vector<uint8_t> CHandServer::Auth(uint32_t ship) {
  TNetAuth<CNetMsgNone> auth;
  auth.Set(1, ship, "MyMap_0.fzm");
  return SerializeOf(auth);
}

std::vector<uint8_t> CHandServer::Info(uint32_t id, int32_t kind, bool own) {
  TNetEntityInfo<CNetMsgNone> info;
  info.m_EntityId = id;
  info.m_Kind = static_cast<uint32_t>(kind);
  info.m_Own = own ? 1 : 0;
  info.m_Position = stPosition{100, 100};
  return SerializeOf(info);
}

std::vector<uint8_t> CHandServer::Death(uint32_t id) {
  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = id;
  return SerializeOf(death);
}

std::vector<uint8_t> CHandServer::Frame(const std::vector<uint32_t>& ids) {
  std::vector<stNetFrameEntry> entries;
  for (uint32_t id : ids) {
    stNetFrameEntry entry;
    entry.m_Id = id;
    entries.push_back(entry);
  }
  TNetServerFrame<CNetMsgNone> frame;
  frame.SetEntries(entries.data(), entries.size());
  // Raised before use, so the first frame carries 101 and each later one a higher stamp.
  frame.m_Stamp = ++m_Stamp;
  return SerializeOf(frame);
}

bool WaitDelivered(NetSocket stream, NetSocket datagram) {
  // A socket given as NET_NO_SOCKET counts as delivered. The waits run one after the other, and a
  // stream that times out skips the second.
  return (stream == NET_NO_SOCKET || WaitReadable(stream)) && (datagram == NET_NO_SOCKET || WaitReadable(datagram));
}
