/*
 * Runs the client and server network classes over real loopback sockets, either against each other
 * in stNetSides or one of them against a raw socket whose bytes the test writes and reads itself.
 * Received data is handled inside Poll, so PumpUntil repeats it until a condition holds. Handled
 * messages are recorded and queried through Dispatched or CountFrom, where true asks for the
 * server's side and false for the client's. The handshake under test is the client's version and
 * the server's port message on the stream, then the client's acknowledgement by datagram and its
 * echo on the stream.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Log.h"
#include "tests/net/support/NetSides.h"

namespace {

std::vector<uint8_t> PortMessage(uint16_t port) {
  TNetMsgPort<CNetMsgNone> message(port);
  return SerializeOf(message);
}

std::vector<uint8_t> Death(uint32_t id) {
  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = id;
  return SerializeOf(death);
}

// What a raw client reads first from the server: the port message, giving the port.
uint16_t ReadPortMessage(NetSocket stream) {
  // Port 0 stands for failure, on a short read as well as on another id, so callers compare with
  // 0. Both id bytes are checked because the id is 16 bits wide.
  const std::vector<uint8_t> bytes = RawRead(stream, 4);
  if (bytes.size() < 4 || bytes[0] != NETMSG_PORT || bytes[1] != 0) return 0;
  return NetReadU16(bytes.data() + 2);
}

TEST(NetClient, FirstStreamBytesAreTheVersionAfterTheConnectHandler) {
  stRawListener server;
  stNetSides sides;
  // On loopback the connection is made before Connect returns, so the peer exists and the connect
  // message has been handled without a Poll.
  ASSERT_TRUE(sides.m_Client.Connect("localhost", server.m_Port));
  EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 1u);
  ASSERT_NE(sides.m_Client.GetPeer(), nullptr);
  EXPECT_EQ(sides.m_Client.GetPeer()->m_Id, 0u);
  EXPECT_EQ(sides.m_Client.GetPeer()->m_PeerAddress, Loopback(server.m_Port));
  EXPECT_FALSE(sides.m_Client.Connect("127.0.0.1", server.m_Port)) << "only while there is no connection";
  // The system completes connections in the listen queue by itself, so accepting this late still
  // works and what the client sent meanwhile is kept.
  const NetSocket stream = server.Accept();
  ASSERT_NE(stream, NET_NO_SOCKET);
  EXPECT_EQ(Hex(RawRead(stream)), "01 00 01 00");
  NetClose(stream);
}

TEST(NetClient, PortMessageLeadsToTheAcknowledgementOnThatPortOnly) {
  stRawListener server;
  stNetSides sides;
  ASSERT_TRUE(sides.m_Client.Connect("127.0.0.1", server.m_Port));
  const NetSocket stream = server.Accept();
  ASSERT_EQ(Hex(RawRead(stream, 4)), "01 00 01 00");
  // The acknowledgement has to go to the first port named; the second socket shows whether a later
  // message could redirect it.
  const NetSocket first = RawDatagram();
  const NetSocket second = RawDatagram();

  CLogCapture log;
  sides.m_Client.ResendPortAck();  // not connected yet: nothing to repeat
  RawSendAll(stream, PortMessage(LocalPort(first)));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return NetPollReadable(first); }));
  uint8_t buffer[64];
  stNetAddress from;
  size_t full = 0;
  ASSERT_EQ(NetRecvFrom(first, buffer, sizeof(buffer), &from, &full), 2);
  EXPECT_EQ(Hex({buffer, buffer + 2}), "0C 00");
  EXPECT_EQ(from, Loopback(LocalPort(sides.m_Client.GetPeer()->m_Datagram)));

  // Later port messages, and one with port 0, cannot re-point the datagram socket.
  RawSendAll(stream, PortMessage(0));
  RawSendAll(stream, PortMessage(LocalPort(second)));
  // Both messages have to be logged as ignored before the resend. Otherwise they might still be
  // unread, and the silence on the second socket would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return log.Count("Ignored port message") == 2; }));
  sides.m_Client.ResendPortAck();
  ASSERT_TRUE(WaitReadable(first));
  ASSERT_EQ(NetRecvFrom(first, buffer, sizeof(buffer), &from, &full), 2);
  EXPECT_FALSE(NetPollReadable(second));
  // Sending the acknowledgement, even twice, does not confirm it; that takes the server's echo on
  // the stream.
  EXPECT_FALSE(sides.m_Client.GetPeer()->m_DatagramConfirmed);

  // The server's kind 12 on the stream confirms; a second one leaves it confirmed.
  RawSendAll(stream, {0x0C, 0x00, 0x0C, 0x00});
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return sides.m_Client.GetPeer()->m_DatagramConfirmed; }));
  EXPECT_EQ(sides.m_Client.GetPeer()->m_DatagramConfirmed, 1);
  NetClose(first);
  NetClose(second);
  NetClose(stream);
}

TEST(NetClient, ConnectFailures) {
  stNetSides sides;
  {
    CLogCapture log;
    EXPECT_FALSE(sides.m_Client.Connect("invalid host name", 1234));
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
  }
  // A port where nothing listens: take a free one and give it back.
  uint16_t port = 0;
  {
    stRawListener taken;
    port = taken.m_Port;
  }
  CLogCapture log;
  // The scoped listener has closed its socket by now, so the system refuses at once. The log holds
  // the raw Linux errno, 111 for a refused connection, which ties this expectation to that
  // platform.
  EXPECT_FALSE(sides.m_Client.Connect("127.0.0.1", port));
  EXPECT_EQ(log.Text(), "Unable to connect to host!\nSocket error, code: 111\n");
  EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
  EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 0u);
}

// A server that does not answer costs the caller no wait: Connect returns at once, polls
// find it still on its way, and it ends with the listener's later answer (the system retries
// the dropped first packet after about a second) or when the caller gives up.
TEST(NetClient, AConnectionWithoutAnswerIsOnItsWayUntilPollsSeeItMadeOrRefused) {
  enum class eEnd { Made, Refused, Cancelled };
  for (const eEnd end : {eEnd::Made, eEnd::Refused, eEnd::Cancelled}) {
    SCOPED_TRACE(static_cast<int>(end));
    stFullListener server;
    // The test depends on a full accept queue: with room in it the system would complete the
    // connection at once and there would be nothing pending.
    ASSERT_TRUE(server.m_Full);
    stNetSides sides;
    CLogCapture log;
    // True means started here, not connected: the attempt is pending and there is no peer yet.
    ASSERT_TRUE(sides.m_Client.Connect("127.0.0.1", server.m_Port));
    EXPECT_TRUE(sides.m_Client.IsConnecting());
    EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
    EXPECT_FALSE(sides.m_Client.Connect("127.0.0.1", server.m_Port)) << "one connection at a time";
    for (int i = 0; i < 50; ++i) sides.m_Client.Poll();
    EXPECT_TRUE(sides.m_Client.IsConnecting());
    EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 0u);
    EXPECT_EQ(log.Text(), "");

    switch (end) {
      case eEnd::Made: {
        server.MakeRoom();
        // The wait has to outlast the system's retry. The Poll that finds the connection made then
        // does what Connect does otherwise: it creates the peer, has the connect message handled
        // and sends the version.
        ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return !sides.m_Client.IsConnecting(); }));
        ASSERT_NE(sides.m_Client.GetPeer(), nullptr);
        EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 1u);
        const NetSocket stream = NetAccept(server.m_Socket, nullptr);
        ASSERT_NE(stream, NET_NO_SOCKET);
        EXPECT_EQ(Hex(RawRead(stream, 4)), "01 00 01 00");
        NetClose(stream);
        break;
      }
      case eEnd::Refused:
        server.Close();
        ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return !sides.m_Client.IsConnecting(); }));
        EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
        EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 0u);
        EXPECT_EQ(log.Text(), "Unable to connect to host!\nSocket error, code: 111\n");
        break;
      case eEnd::Cancelled:
        sides.m_Client.CancelConnect();
        EXPECT_FALSE(sides.m_Client.IsConnecting());
        // Room is made after the cancel so that an attempt left alive would have a chance to
        // complete and be noticed.
        server.MakeRoom();
        for (int i = 0; i < 50; ++i) sides.m_Client.Poll();
        EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
        EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 0u);
        // A new attempt may start.
        EXPECT_TRUE(sides.m_Client.Connect("127.0.0.1", sides.m_Port));
        break;
    }
  }
}

TEST(NetClient, ConnectReportsFalseWhenTheConnectionIsAlreadyGone) {
  stRawListener server;
  stNetSides sides;
  // The handler runs inside Connect and drops the very peer being announced. Connect therefore has
  // to look at the peer again after the connect message and before sending the version, and it
  // returns false although the connection had been made.
  g_OnProcess = [&](INetMessage& message) {
    if (message.GetId() == NETMSG_CONNECT) sides.m_Client.DropPeer(0);
  };
  EXPECT_FALSE(sides.m_Client.Connect("127.0.0.1", server.m_Port));
  EXPECT_EQ(sides.m_Client.GetPeer(), nullptr);
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, false), 1u);
  const NetSocket stream = server.Accept();
  EXPECT_TRUE(RawRead(stream).empty()) << "no version on a dropped connection";
  NetClose(stream);
}

TEST(NetClient, ServerClosingTheStreamDropsTheConnectionOnce) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  sides.m_Server.DropPeer(1);
  // The side that drops reports it at once, without a Poll; the other side learns of it when a
  // Poll finds the stream ended.
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return sides.m_Client.GetPeer() == nullptr; }));
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, false), 1u);
  // With no peer left, sending, resending and polling do nothing, and none of them reports the
  // loss a second time.
  TNetReqEntity<CNetMsgNone> request;
  sides.m_Client.Send(&request);
  sides.m_Client.ResendPortAck();
  sides.m_Client.Poll();
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, false), 1u);
}

TEST(NetClient, DatagramReadErrorDropsTheConnection) {
  // The port message names a port where nothing listens: the acknowledgement is refused.
  stRawListener server;
  stNetSides sides;
  ASSERT_TRUE(sides.m_Client.Connect("127.0.0.1", server.m_Port));
  const NetSocket stream = server.Accept();
  uint16_t closedPort = 0;
  {
    const NetSocket gone = RawDatagram();
    closedPort = LocalPort(gone);
    NetClose(gone);
  }
  CLogCapture log;
  // One Poll sends the acknowledgement to the closed port. The system's answer surfaces as error
  // 111 on a later read of the datagram socket, so this can take several polls, and it ends the
  // whole connection, stream included.
  RawSendAll(stream, PortMessage(closedPort));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Client.Poll(); }, [&] { return sides.m_Client.GetPeer() == nullptr; }));
  EXPECT_TRUE(log.Contains("An error occured on socket: 0\nUndefined: 111\n"));
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, false), 1u);
  NetClose(stream);
}

TEST(NetHandshake, ClientAndServerCompleteItAndExchangeMessages) {
  stNetSides sides;
  ASSERT_TRUE(sides.Join());
  stNetClient* record = sides.m_Server.GetClients().Find(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_DatagramConnected, 1);
  EXPECT_EQ(sides.CountFrom(NETMSG_VERSION, true), 1u);
  EXPECT_EQ(sides.CountFrom(NETMSG_CONNECT, false), 1u);

  // Client input by datagram, login on the stream; the server answers both ways.
  TNetClientInput<CNetMsgNone> input;
  sides.m_Client.Send(&input);
  TNetLogin<CNetMsgNone> login;
  login.Set("Ace", "", 4);
  sides.m_Client.Send(&login);
  // Stream and datagram have no common order, so the two arrivals are awaited separately and no
  // sequence between them is expected.
  ASSERT_TRUE(PumpUntil([&] { sides.PollBoth(); }, [&] { return sides.CountFrom(NETMSG_LOGIN, true) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { sides.PollBoth(); }, [&] { return sides.CountFrom(NETMSG_CLIENT_INPUT, true) == 1; }));
  TNetAuth<CNetMsgNone> auth;
  auth.Set(1, 65536, "map.fzm");
  auth.SetPeerId(1);
  sides.m_Server.Send(&auth);
  TNetEntityInfo<CNetMsgNone> info;
  info.m_EntityId = 65536;
  info.SetPeerId(1);
  sides.m_Server.Send(&info);
  ASSERT_TRUE(PumpUntil([&] { sides.PollBoth(); }, [&] {
    return sides.CountFrom(NETMSG_AUTH, false) == 1 && sides.CountFrom(NETMSG_ENTITY_INFO, false) == 1;
  }));
  for (const auto& d : Dispatched()) {
    if (d.m_Id == NETMSG_CLIENT_INPUT) {
      EXPECT_TRUE(d.m_ByDatagram);
      EXPECT_EQ(d.m_PeerId, 1u);
    }
    if (d.m_Id == NETMSG_AUTH) {
      EXPECT_EQ(d.m_Bytes, SerializeOf(auth));
    }
  }
}

TEST(NetHandshake, AcknowledgementCountsOnlyFromTheClientsIpAndDatagram) {
  stNetSides sides;
  const NetSocket stream = RawConnect(sides.m_Port);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().Find(1); }));
  const uint16_t port = ReadPortMessage(stream);
  ASSERT_NE(port, 0);
  stNetClient* record = sides.m_Server.GetClients().Find(1);
  ASSERT_EQ(LocalPort(record->m_Datagram), port);

  TNetClientInput<CNetMsgNone> input;
  const std::vector<uint8_t> inputBytes = SerializeOf(input);
  CLogCapture log;
  // From 127.0.0.2: another machine as far as the server knows.
  const NetSocket stranger = RawDatagram(2);
  ASSERT_TRUE(NetConnect(stranger, Loopback(port)));
  RawSendAll(stranger, {0x0C, 0x00});
  // From the right machine but before the handshake: not dispatched.
  const NetSocket own = RawDatagram(1);
  ASSERT_TRUE(NetConnect(own, Loopback(port)));
  RawSendAll(own, inputBytes);
  // On the stream: not a datagram acknowledgement.
  RawSendAll(stream, {0x0C, 0x00});
  // The two log lines show that the early input and the acknowledgement on the stream were read
  // and turned down. The stranger's acknowledgement went to the same socket ahead of that input,
  // so it has had its turn as well.
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] {
    return log.Contains("before its handshake") && log.Contains("not a datagram");
  }));
  EXPECT_EQ(record->m_DatagramConnected, 0);
  EXPECT_EQ(sides.CountFrom(NETMSG_CLIENT_INPUT, true), 0u);

  RawSendAll(own, {0x0C, 0x00});
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return record->m_DatagramConnected == 1; }));
  EXPECT_EQ(Hex(RawRead(stream)), "0C 00") << "one echo, for the acknowledgement that counted";

  // Now the client's datagrams are dispatched, and only from its own socket.
  RawSendAll(stranger, inputBytes);
  // The stranger's copy goes out first, so once this one has been counted the other has had its
  // turn too, and a total of 1 means it was dropped.
  RawSendAll(own, inputBytes);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_CLIENT_INPUT, true) > 0; }));
  EXPECT_EQ(sides.CountFrom(NETMSG_CLIENT_INPUT, true), 1u);

  // A repeated acknowledgement is not answered: the echo went on the stream, which loses
  // nothing. (The input after it shows it was read.)
  RawSendAll(own, {0x0C, 0x00});
  RawSendAll(own, inputBytes);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_CLIENT_INPUT, true) == 2; }));
  EXPECT_TRUE(RawRead(stream).empty());

  // An oversized datagram is discarded whole.
  std::vector<uint8_t> big;
  while (big.size() < 1100) big.insert(big.end(), inputBytes.begin(), inputBytes.end());
  // 33 copies of the 34-byte input make 1122 bytes, more than a packet may have. They are valid
  // messages back to back, so parsing a truncated datagram would raise the input count above 2.
  RawSendAll(own, big);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return log.Contains("Oversized datagram"); }));
  EXPECT_EQ(sides.CountFrom(NETMSG_CLIENT_INPUT, true), 2u);
  NetClose(stranger);
  NetClose(own);
  NetClose(stream);
}

TEST(NetServer, IdsCountUpAndSlotsFillInOrder) {
  stNetSides sides;
  std::vector<NetSocket> raw;
  // Eleven clients are one more than a block of ten slots holds, so the last one opens a second
  // block.
  for (int i = 0; i < 11; ++i) raw.push_back(RawConnect(sides.m_Port));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().GetClientCount() == 11; }));
  const CNetClientTable& table = sides.m_Server.GetClients();
  ASSERT_EQ(table.GetBlockCount(), 2u);
  EXPECT_EQ(table.GetSlot(0, 0)->m_Id, 1u);
  EXPECT_EQ(table.GetSlot(1, 0)->m_Id, 11u);
  for (NetSocket s : raw) EXPECT_NE(ReadPortMessage(s), 0);

  // This frees slot 2 of block 0 while the ids go on counting. The next client takes that slot
  // under id 12, so a message addressed to the old id 3 cannot reach the newcomer.
  sides.m_Server.DropPeer(3);
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 1u);
  EXPECT_EQ(Dispatched().back().m_PeerId, 3u);
  raw.push_back(RawConnect(sides.m_Port));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return table.GetClientCount() == 11; }));
  EXPECT_EQ(table.GetSlot(0, 2)->m_Id, 12u);
  EXPECT_EQ(table.GetBlockCount(), 2u);

  // A gone id is skipped without a word.
  CLogCapture log;
  TNetEntityDeath<CNetMsgNone> death;
  death.SetPeerId(3);
  sides.m_Server.Send(&death);
  EXPECT_EQ(log.Text(), "");
  for (NetSocket s : raw) NetClose(s);
}

TEST(NetServer, ConnectionsBeyondTheCapAreClosedAtOnce) {
  stNetSides sides;
  EXPECT_EQ(sides.m_Server.GetMaxClients(), 64u);
  sides.m_Server.SetMaxClients(1000);
  EXPECT_EQ(sides.m_Server.GetMaxClients(), 127u);
  sides.m_Server.SetMaxClients(2);
  CLogCapture log;
  std::vector<NetSocket> raw;
  // The system completes all three connections by itself. The cap takes effect when Poll picks
  // them up in the order they were made, which is why the third one is closed.
  for (int i = 0; i < 3; ++i) raw.push_back(RawConnect(sides.m_Port));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return log.Contains("Client limit of 2 reached"); }));
  EXPECT_EQ(sides.m_Server.GetClients().GetClientCount(), 2u);
  EXPECT_NE(ReadPortMessage(raw[0]), 0);
  EXPECT_NE(ReadPortMessage(raw[1]), 0);
  EXPECT_TRUE(RawRead(raw[2]).empty());
  uint8_t byte;
  EXPECT_EQ(NetRecv(raw[2], &byte, 1), 0) << "closed by the server";
  for (NetSocket s : raw) NetClose(s);
}

TEST(NetServer, HandlerRemovingItsOwnClientStopsTheRead) {
  stNetSides sides;
  // Like the version check: the handler removes its client without a disconnect.
  g_OnProcess = [&](INetMessage& message) {
    if (message.GetId() == NETMSG_VERSION && message.GetPeerId() != 0)
      sides.m_Server.GetClients().RemoveById(message.GetPeerId());
  };
  const NetSocket stream = RawConnect(sides.m_Port);
  TNetMsgVersion<CNetMsgNone> version;
  version.m_Version = 2;
  TNetLogin<CNetMsgNone> login;
  login.Set("Ace", "", 1);
  // Both messages go out in one write so that the login is likely to arrive in the same read as
  // the version. When the handler returns, the server has to notice that the client is gone before
  // it parses on, or it would work with a removed record.
  std::vector<uint8_t> both = SerializeOf(version);
  const auto loginBytes = SerializeOf(login);
  both.insert(both.end(), loginBytes.begin(), loginBytes.end());
  RawSendAll(stream, both);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_VERSION, true) == 1; }));
  sides.m_Server.Poll();
  EXPECT_EQ(sides.CountFrom(NETMSG_LOGIN, true), 0u);
  // RemoveById takes the client out silently, whereas DropPeer reports a disconnect.
  EXPECT_EQ(sides.CountFrom(NETMSG_DISCONNECT, true), 0u);
  EXPECT_EQ(sides.m_Server.GetClients().Find(1), nullptr);
  ReadPortMessage(stream);
  EXPECT_TRUE(RawRead(stream).empty());
  NetClose(stream);
}

TEST(NetServer, ClosedStreamIsDroppedAndTheNextSlotStillPolled) {
  stNetSides sides;
  const NetSocket first = RawConnect(sides.m_Port);
  const NetSocket second = RawConnect(sides.m_Port);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.m_Server.GetClients().GetClientCount() == 2; }));
  // The closed client sits in the slot before the live one. Dropping it in the middle of the walk
  // over the slots must not end that walk, or the second client's message would not be read.
  NetClose(first);
  RawSendAll(second, Death(5));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_DISCONNECT, true) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_ENTITY_DEATH, true) == 1; }));
  EXPECT_EQ(sides.m_Server.GetClients().Find(1), nullptr);
  EXPECT_NE(sides.m_Server.GetClients().Find(2), nullptr);
  NetClose(second);
}

TEST(NetServer, BackToBackStreamMessagesAcrossReads) {
  stNetSides sides;
  const NetSocket stream = RawConnect(sides.m_Port);
  std::vector<uint8_t> all;
  // 250 messages of 6 bytes are 1500 bytes, more than the largest packet. A read can end inside a
  // message, whose first part then has to be kept until the rest arrives.
  for (uint32_t i = 0; i < 250; ++i) {
    const auto one = Death(i);
    all.insert(all.end(), one.begin(), one.end());
  }
  RawSendAll(stream, all);
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_ENTITY_DEATH, true) == 250; }));
  uint32_t next = 0;
  for (const auto& d : Dispatched())
    if (d.m_Id == NETMSG_ENTITY_DEATH) {
      EXPECT_EQ(d.m_Bytes, Death(next++));
    }
  NetClose(stream);
}

TEST(NetServer, UnknownIdOnTheStreamDropsTheClient) {
  stNetSides sides;
  const NetSocket stream = RawConnect(sides.m_Port);
  CLogCapture log;
  // 0x2A is 42. Messages carry no overall length, so behind an unknown id there is no telling
  // where the next one starts, and the server has to give up the stream.
  RawSendAll(stream, {0x2A, 0x00, 0x00, 0x00});
  ASSERT_TRUE(PumpUntil([&] { sides.m_Server.Poll(); }, [&] { return sides.CountFrom(NETMSG_DISCONNECT, true) == 1; }));
  EXPECT_EQ(log.Count("Unkown message id: 42\n"), 1u);
  ReadPortMessage(stream);
  EXPECT_TRUE(RawRead(stream).empty());
  NetClose(stream);
}

TEST(NetServer, ListenFailures) {
  stNetSides sides;
  CNetLibServer other;
  CLogCapture log;
  // The server in stNetSides already holds the port, so binding a second one fails with Linux
  // errno 98, address in use.
  EXPECT_FALSE(other.Listen(sides.m_Port));
  EXPECT_EQ(log.Text(), "Unable to bind to host port: " + std::to_string(sides.m_Port) + "\nSocket error, code: 98\n");
}

TEST(NetClientTable, SlotsAndIds) {
  NetStartup();
  CNetClientTable table;
  EXPECT_EQ(table.Find(1), nullptr);
  bool ok = false;
  for (int i = 0; i < 10; ++i) {
    table.Add(NET_NO_SOCKET, stNetAddress{}, ok);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(table.GetBlockCount(), 1u);
  // Removing an id twice, or a null record, changes nothing further: the count falls by one, from
  // 10 to 9.
  table.RemoveById(3);
  table.RemoveById(3);
  table.Remove(nullptr);
  EXPECT_EQ(table.GetClientCount(), 9u);
  stNetClient* next = table.Add(NET_NO_SOCKET, stNetAddress{}, ok);
  EXPECT_EQ(next->m_Id, 11u);
  EXPECT_EQ(table.GetSlot(0, 2), next);
  // With the gap at slot 2 filled, the ten slots are taken again and the table adds a block. This
  // is the eleventh client present but has id 12, because id 3 is gone.
  stNetClient* eleventh = table.Add(NET_NO_SOCKET, stNetAddress{}, ok);
  EXPECT_EQ(table.GetBlockCount(), 2u);
  EXPECT_EQ(table.GetSlot(1, 0), eleventh);
  EXPECT_EQ(table.Find(12), eleventh);
  // Clear gives up the blocks but keeps the id counter, so counting goes on at 13.
  table.Clear();
  EXPECT_EQ(table.GetBlockCount(), 0u);
  EXPECT_EQ(table.Find(12), nullptr);
  EXPECT_EQ(table.Add(NET_NO_SOCKET, stNetAddress{}, ok)->m_Id, 13u) << "ids are never reused";
}

}  // namespace
