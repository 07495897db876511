// A whole server (real handlers, world, computer pilots, fake clock) fed by up to four peers
// over loopback sockets: what they send, when the server ticks and how long the clock jumps
// all come from the input. The server's budgets, deadlines and violation counting run as
// they do in a game; after each input every peer is dropped, so inputs do not depend on each
// other (the world and the clock run on).
//
// Input: a sequence of operations, each an op byte (low two bits: the peer; the rest: what)
// and its argument bytes:
//   0 stream bytes: length byte, bytes          4 tick: byte, the clock moves 33 ms x (1 + b % 4)
//   1 datagram: length byte, bytes              5 wait: byte, the clock moves b x 100 ms, one tick
//   2 canned stream message: index byte         6 the peer closes its sockets
//   3 canned datagram: index byte               7 the server drops the peer
// A peer connects on first use (its connection is accepted by a tick).
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"
#include "tests/server/support/RawClient.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

constexpr size_t PEERS = 4;

CServerTestDir* g_Dir = nullptr;

struct stPeer {
  std::unique_ptr<CRawClient> m_Raw;
  uint32_t m_Id = 0;
  std::vector<uint8_t> m_Inbox;
};

struct stServer {
  CServerApp* m_App = nullptr;
  stPeer m_Peers[PEERS];

  stServer() {
    SetFakeTickCount(1000000);
    // The game folder is the working directory only while the server loads: libFuzzer names
    // its corpus folders relative to where it started.
    char started[4096];
    if (getcwd(started, sizeof(started)) == nullptr) __builtin_trap();
    g_Dir = new CServerTestDir();
    g_Dir->WriteDefaultConfig();
    g_Dir->WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}});
    m_App = new CServerApp();
    g_pServerApp = m_App;
    // Every peer comes from 127.0.0.1.
    m_App->m_Limits.m_ConnectionsPerAddress = 0;
    CServerApp::stParams params;
    std::memset(&params, 0, sizeof(params));
    params.area_test = 1;
    std::strcpy(params.map, "arena.fzm");
    if (!m_App->Load(&params)) __builtin_trap();
    m_App->SpawnAI(2);
    if (chdir(started) != 0) __builtin_trap();
    // The folder goes when the run ends; the server, still holding it, is never destroyed.
    std::atexit([] {
      delete g_Dir;
      g_Dir = nullptr;
    });
  }
  CNetLibServer& Net() { return *m_App->m_pNetLib; }

  void Tick(uint32_t ms) {
    AdvanceFakeTickCount(ms);
    m_App->MainLoop();
    for (stPeer& peer : m_Peers) {
      if (!peer.m_Raw) continue;
      const std::vector<uint8_t> got = peer.m_Raw->ReadStream();
      // Only the port message is of use; what follows is read to keep the server's queue short.
      if (peer.m_Raw->GetDatagramPort() == 0) {
        peer.m_Inbox.insert(peer.m_Inbox.end(), got.begin(), got.end());
        if (peer.m_Raw->TakePort(peer.m_Inbox)) peer.m_Raw->OpenDatagram();
      }
      peer.m_Raw->DrainDatagrams();
    }
  }

  stPeer& Connect(size_t index) {
    stPeer& peer = m_Peers[index];
    if (peer.m_Raw && peer.m_Raw->IsConnected()) return peer;
    peer = stPeer();
    peer.m_Id = Net().GetClients().GetNextId();
    peer.m_Raw = std::make_unique<CRawClient>(m_App->GetPort(), 1);
    Tick(1);
    return peer;
  }

  void DropAll() {
    for (stPeer& peer : m_Peers) {
      if (peer.m_Id != 0) Net().DropPeer(peer.m_Id);
      peer = stPeer();
    }
    Tick(33);
  }
};

std::vector<uint8_t> CannedStream(uint8_t index, const uint8_t* arg, size_t argLength) {
  switch (index % 10) {
    case 0:
      return {0x01, 0x00, 0x01, 0x00};
    case 1:
      return {0x01, 0x00, static_cast<uint8_t>(argLength > 0 ? arg[0] : 2), 0x00};
    case 2: {
      TNetLogin<CNetMsgNone> login;
      login.Set("fuzz\x9b[2J\n", "pw", argLength > 0 ? arg[0] : 0);
      return WireOf(login);
    }
    case 3:
      return {0x0A, 0x00, 0x00, 0x00};
    case 4:
      return {0x0C, 0x00};
    case 5:
      return {0x02, 0x00, 0x03, 0x00};
    default: {
      TNetReqEntity<CNetMsgNone> request;
      request.SetEntityId(argLength > 1 ? ((uint32_t(arg[1] % 4) + 1) << 16) | (arg[0] % 64) : 0x10000);
      return WireOf(request);
    }
  }
}

std::vector<uint8_t> CannedDatagram(uint8_t index, const uint8_t* arg, size_t argLength) {
  switch (index % 4) {
    case 0:
      return {0x0C, 0x00};
    case 1: {
      uint8_t held[CInputBuffer::KEY_COUNT] = {};
      for (size_t i = 0; i < argLength && i < 8; ++i) held[arg[i]] = 1;
      TNetClientInput<CNetMsgNone> input;
      input.SetFromKeyStates(held);
      return WireOf(input);
    }
    case 2:
      return CannedStream(9, arg, argLength);
    default: {
      // Many messages in one datagram, beyond any one tick's budget.
      std::vector<uint8_t> many;
      for (int i = 0; i < 512; ++i) many.insert(many.end(), {static_cast<uint8_t>(index & 4 ? 0x0C : 0x02), 0x00});
      return many;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetLogSink([](const std::string&) {}), true);
  (void)quiet;
  static stServer* server = new stServer;
  size_t at = 0;
  const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t op = next();
    const size_t index = op & 3;
    switch ((op >> 2) % 8) {
      case 0:
      case 1: {
        const bool stream = ((op >> 2) % 8) == 0;
        const size_t length = next();
        const size_t take = length < size - at ? length : size - at;
        std::vector<uint8_t> bytes(data + at, data + at + take);
        at += take;
        stPeer& peer = server->Connect(index);
        if (stream)
          peer.m_Raw->SendStream(bytes);
        else
          peer.m_Raw->SendDatagram(bytes);
        break;
      }
      case 2:
      case 3: {
        const uint8_t which = next();
        const uint8_t arg[8] = {next(), next(), next(), next(), next(), next(), next(), next()};
        stPeer& peer = server->Connect(index);
        if (((op >> 2) % 8) == 2)
          peer.m_Raw->SendStream(CannedStream(which, arg, sizeof(arg)));
        else
          peer.m_Raw->SendDatagram(CannedDatagram(which, arg, sizeof(arg)));
        break;
      }
      case 4:
        server->Tick(33 * (1 + next() % 4));
        break;
      case 5:
        server->Tick(100u * next() + 33);
        break;
      case 6:
        if (server->m_Peers[index].m_Raw) server->m_Peers[index].m_Raw->Close();
        break;
      case 7:
        if (server->m_Peers[index].m_Id != 0) server->Net().DropPeer(server->m_Peers[index].m_Id);
        break;
    }
  }
  server->Tick(33);
  server->DropAll();
  return 0;
}
