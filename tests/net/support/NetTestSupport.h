#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/NetLib.h"
#include "net/NetMessages.h"
#include "net/NetRetiredPeers.h"
#include "platform/net/Socket.h"

// What test receive classes saw: one entry per Process call, in order.
struct stDispatched {
  uint16_t m_Id = 0;
  uint32_t m_PeerId = 0;
  std::vector<uint8_t> m_Bytes;  // the message serialised again, id included
  stNetAddress m_Sender;
  bool m_ByDatagram = false;
  bool m_HadPeer = false;
};

std::vector<stDispatched>& Dispatched();
void RecordDispatch(const INetMessage& message);
// Called by every test receive class after recording; tests set it to act inside a handler.
extern std::function<void(INetMessage&)> g_OnProcess;

std::vector<uint8_t> SerializeOf(const INetMessage& message);
std::string Hex(const std::vector<uint8_t>& bytes);

#define BRAWL_TEST_RECEIVER(Name, Template)                         \
  class Name : public Template<Name> {                              \
   public:                                                          \
    void Process() override {                                       \
      RecordDispatch(*this);                                        \
      if (g_OnProcess) g_OnProcess(*this);                          \
    }                                                               \
  }

BRAWL_TEST_RECEIVER(CTestVersion, TNetMsgVersion);
BRAWL_TEST_RECEIVER(CTestLogin, TNetLogin);
BRAWL_TEST_RECEIVER(CTestAuth, TNetAuth);
BRAWL_TEST_RECEIVER(CTestEntityInfo, TNetEntityInfo);
BRAWL_TEST_RECEIVER(CTestServerFrame, TNetServerFrame);
BRAWL_TEST_RECEIVER(CTestReqEntity, TNetReqEntity);
BRAWL_TEST_RECEIVER(CTestClientInput, TNetClientInput);
BRAWL_TEST_RECEIVER(CTestScoreInfo, TNetScoreInfo);
BRAWL_TEST_RECEIVER(CTestEventInfo, TNetEventInfo);
BRAWL_TEST_RECEIVER(CTestEntityDeath, TNetEntityDeath);
BRAWL_TEST_RECEIVER(CTestEnergyUpdate, TNetEnergyUpdate);
BRAWL_TEST_RECEIVER(CTestGameState, TNetGameState);

class CTestConnect : public TNetMessage<CTestConnect> {
 public:
  CTestConnect() { m_Id = NETMSG_CONNECT; }
  void Process() override {
    RecordDispatch(*this);
    if (g_OnProcess) g_OnProcess(*this);
  }
};

class CTestDisconnect : public TNetMessage<CTestDisconnect> {
 public:
  CTestDisconnect() { m_Id = NETMSG_DISCONNECT; }
  void Process() override {
    RecordDispatch(*this);
    if (g_OnProcess) g_OnProcess(*this);
  }
};

// Registers one test receive class per kind 1 to 16 except the handshake kinds 11 and 12.
void RegisterTestReceivers(CNetDispatcher& dispatcher);

// A NetLib side without sockets of its own: one connection record fed through DispatchBytes.
class CTestLib : public CNetLib {
 public:
  CTestLib();
  ~CTestLib() override;
  void Poll() override {}
  void Send(INetMessage* message) override { SendTo(message, m_Peer); }
  bool OnStartup() override { return true; }
  void DropPeer(uint32_t id) override;

  void Feed(const std::vector<uint8_t>& bytes, bool stream);
  stNetClient* Peer() const { return m_Peer; }
  int DropCount() const { return m_Drops; }

 protected:
  stNetClient* FindPeer(uint32_t id) const override { return m_Peer && m_Peer->m_Id == id ? m_Peer : nullptr; }

 private:
  stNetClient* m_Peer;
  CNetRetiredPeers m_Retired;
  int m_Drops = 0;
};

// Raw sockets on 127.0.0.1 through the socket layer, for playing the other side by hand.
stNetAddress Loopback(uint16_t port, uint8_t last = 1);
NetSocket RawConnect(uint16_t port);
// A datagram socket bound to 127.0.0.<last> at a free port.
NetSocket RawDatagram(uint8_t last = 1);
uint16_t LocalPort(NetSocket socket);
void RawSendAll(NetSocket socket, const std::vector<uint8_t>& bytes);
// Reads what arrives within a bounded wait: stops once want bytes are there (0: whatever
// arrives before the socket stays quiet for the settle period).
std::vector<uint8_t> RawRead(NetSocket socket, size_t want = 0);
// Waits boundedly until the socket is readable.
bool WaitReadable(NetSocket socket);
// Runs step until done() holds, at most a bounded number of times with short sleeps.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done);
