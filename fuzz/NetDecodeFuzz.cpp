// Feeds arbitrary bytes to the stream and datagram decoders of both NetLib sides, with the
// receive classes each side registers. The game's handlers are replaced by ones that read
// every field the way a handler would, so a field that decodes wrongly shows up here.
//
// Input: byte 0 picks the side (bit 0: client) and the socket (bit 1: datagram); then
// chunks, each a length byte and that many bytes: one read of the stream, or one datagram.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/ClientMessages.h"
#include "net/NetLibClient.h"
#include "net/ServerMessages.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"
#include "server/net/NetLibServer.h"

namespace {

// Volatile, so the compiler has to carry out each read that feeds it; with a plain variable the
// handlers' field reads could be dropped as unused.
volatile size_t g_Sink = 0;

// strlen walks to the terminator, so a decoded text without its zero byte makes the read run on
// past the field.
void Touch(const char* text) { g_Sink = g_Sink + std::strlen(text); }
// Reads each byte of the range, so a decoded length larger than the data behind it is really
// followed.
void Touch(const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) g_Sink = g_Sink + data[i];
}

}  // namespace

namespace ServerNet {
void CNetVersion::Process() { g_Sink = g_Sink + m_Version; }
void CNetConnect::Process() {}
void CNetDisconnect::Process() {}
void CNetLogin::Process() {
  Touch(GetName());
  Touch(GetPassword());
}
void CNetReqEntity::Process() { g_Sink = g_Sink + m_EntityId; }
void CNetClientInput::Process() { Touch(GetBytes(), BYTE_COUNT); }
void CNetScoreInfo::Process() {
  for (uint16_t i = 0; i < GetEntryCount(); ++i) g_Sink = g_Sink + GetEntry(i).m_Score;
}
}  // namespace ServerNet

namespace ClientNet {
// The port message and its acknowledgement have no replacement here: NetLib's own handlers run for
// them and change the connection, which is why stClientSide::Connect resets the datagram flags.
void CNetVersion::Process() { g_Sink = g_Sink + m_Version; }
void CNetConnect::Process() {}
void CNetDisconnect::Process() {}
void CNetAuth::Process() { Touch(GetMapName()); }
void CNetEntityInfo::Process() { Touch(GetName()); }
void CNetServerFrame::Process() {
  stNetFrameEntry entry;
  // Stops at the first entry ReadEntry refuses, so entry is read only after a successful decode,
  // and MAX_ENTRIES bounds the loop whatever the frame contains.
  for (unsigned i = 0; i < MAX_ENTRIES && ReadEntry(static_cast<uint8_t>(i), &entry); ++i) g_Sink = g_Sink + entry.m_Id;
}
void CNetScoreInfo::Process() {
  for (uint16_t i = 0; i < GetEntryCount(); ++i) g_Sink = g_Sink + GetEntry(i).m_Id;
}
void CNetEventInfo::Process() { Touch(GetData(), GetDataCount()); }
void CNetEntityDeath::Process() { g_Sink = g_Sink + m_EntityId; }
void CNetEnergyUpdate::Process() { g_Sink = g_Sink + m_Energy + m_Armor; }
void CNetGameState::Process() { g_Sink = g_Sink + m_State; }
}  // namespace ClientNet

namespace {

stNetAddress LoopbackAt(uint16_t port) {
  stNetAddress address;
  address.m_Ip = NetIpv4(127, 0, 0, 1);
  address.m_Port = port;
  return address;
}

// Registers the server's message kinds, then calls Init. It opens no listener, because the
// server's peer is put straight into the client table for each input.
struct stServerSide {
  CNetLibServer m_Lib;
  stServerSide() {
    const ServerNet::CNetVersion version;
    const ServerNet::CNetConnect connect;
    const ServerNet::CNetDisconnect disconnect;
    const ServerNet::CNetLogin login;
    const ServerNet::CNetReqEntity request;
    const ServerNet::CNetClientInput input;
    const ServerNet::CNetScoreInfo score;
    const ServerNet::CNetMsgPortAckServer ack;
    for (const INetMessage* p : {static_cast<const INetMessage*>(&version), static_cast<const INetMessage*>(&connect),
                                 static_cast<const INetMessage*>(&disconnect), static_cast<const INetMessage*>(&login),
                                 static_cast<const INetMessage*>(&request), static_cast<const INetMessage*>(&input),
                                 static_cast<const INetMessage*>(&score), static_cast<const INetMessage*>(&ack)})
      m_Lib.RegisterMessage(p);
    m_Lib.Init();
  }
};

// Unlike the server side, this one gets its peer through a real Connect, so it keeps a loopback
// listener for the client to reach.
struct stClientSide {
  CNetLibClient m_Lib;
  NetSocket m_Listener = NET_NO_SOCKET;
  uint16_t m_Port = 0;
  stClientSide() {
    const ClientNet::CNetVersion version;
    const ClientNet::CNetConnect connect;
    const ClientNet::CNetDisconnect disconnect;
    const ClientNet::CNetAuth auth;
    const ClientNet::CNetEntityInfo info;
    const ClientNet::CNetServerFrame frame;
    const ClientNet::CNetScoreInfo score;
    const ClientNet::CNetMsgPort port;
    const ClientNet::CNetMsgPortAckClient ack;
    const ClientNet::CNetEventInfo event;
    const ClientNet::CNetEntityDeath death;
    const ClientNet::CNetEnergyUpdate energy;
    const ClientNet::CNetGameState state;
    for (const INetMessage* p :
         {static_cast<const INetMessage*>(&version), static_cast<const INetMessage*>(&connect),
          static_cast<const INetMessage*>(&disconnect), static_cast<const INetMessage*>(&auth),
          static_cast<const INetMessage*>(&info), static_cast<const INetMessage*>(&frame),
          static_cast<const INetMessage*>(&score), static_cast<const INetMessage*>(&port),
          static_cast<const INetMessage*>(&ack), static_cast<const INetMessage*>(&event),
          static_cast<const INetMessage*>(&death), static_cast<const INetMessage*>(&energy),
          static_cast<const INetMessage*>(&state)})
      m_Lib.RegisterMessage(p);
    m_Lib.Init();
    m_Listener = NetOpenStream();
    // Port 0 lets the system pick a free port; NetGetLocalAddress reads the chosen one back for
    // Connect, so no fixed port has to be free.
    NetBind(m_Listener, LoopbackAt(0));
    NetListen(m_Listener, 10);
    stNetAddress local;
    NetGetLocalAddress(m_Listener, &local);
    m_Port = local.m_Port;
  }
  // The connection in the state Connect leaves it, so every input starts alike.
  stNetClient* Connect() {
    // A peer that survived the last input is reused. Zeroing m_StreamInLength discards an
    // incomplete message, which would otherwise be joined to the first bytes of the next input.
    if (stNetClient* peer = m_Lib.GetPeer()) {
      peer->m_StreamInLength = 0;
      peer->m_DatagramConfirmed = 0;
      peer->m_DatagramConnected = 0;
      return peer;
    }
    m_Lib.Poll();  // frees the dropped record
    if (!m_Lib.Connect("127.0.0.1", m_Port)) return nullptr;
    // The server's end is of no use: the bytes come from the fuzzer.
    for (int i = 0; i < 100000 && !NetPollReadable(m_Listener); ++i) {
    }
    // The loop above polls a bounded number of times until the connection is pending. Accepting
    // takes it off the listener's backlog, which repeated reconnects would otherwise fill.
    NetClose(NetAccept(m_Listener, nullptr));
    return m_Lib.GetPeer();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression installs an empty log sink during the static's initialization, so it
  // happens once, on the first call.
  static const bool quiet = (SetLogSink([](const std::string&) {}), true);
  (void)quiet;
  // Both sides are built on the first call and kept for the whole process, so later inputs skip
  // the setup but share whatever state is not reset between them.
  static stServerSide* server = new stServerSide;
  static stClientSide* client = new stClientSide;
  if (size < 1) return 0;
  // The two bits are independent: 0 is server stream, 1 client stream, 2 server datagram and 3
  // client datagram; the higher bits are ignored.
  const bool clientSide = data[0] & 1;
  const bool stream = !(data[0] & 2);
  ++data;
  --size;

  stNetClient* peer = nullptr;
  uint32_t id = 0;
  CNetLib* owner = nullptr;
  if (clientSide) {
    peer = client->Connect();
    owner = &client->m_Lib;
  } else {
    bool ok = false;
    peer = server->m_Lib.GetClients().Add(NET_NO_SOCKET, LoopbackAt(40000), ok);
    // The id is kept beside the pointer because dispatching may drop the peer; looking it up by id
    // after each chunk avoids using a stale pointer.
    id = peer->m_Id;
    owner = &server->m_Lib;
  }
  const stNetAddress sender = LoopbackAt(40001);
  while (size > 0 && peer) {
    // The length is cut to what is left: with 05 AA BB remaining, 5 exceeds 2, so the chunk is 2
    // bytes and size ends at 0. A zero length dispatches an empty chunk but still uses up its
    // length byte, so the loop always advances.
    const size_t chunk = data[0] < size - 1 ? data[0] : size - 1;
    owner->DispatchBytes(peer, owner, data + 1, chunk, stream, sender);
    data += 1 + chunk;
    size -= 1 + chunk;
    // A dropped peer is not fed again.
    peer = clientSide ? client->m_Lib.GetPeer() : server->m_Lib.GetClients().Find(id);
  }
  // The server gets a new record per input, so this one is removed and retired records are freed
  // before the next; the client's peer stays for Connect to reuse.
  if (!clientSide) {
    server->m_Lib.GetClients().RemoveById(id);
    server->m_Lib.GetClients().FreeRetired();
  }
  return 0;
}
