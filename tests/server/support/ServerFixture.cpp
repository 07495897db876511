/*
 * Builds a repeatable server for each test and steps it by hand. SetUp fixes the clock, the random
 * seed and the shared tables, StartServer creates and loads the server, and AcceptClient adds
 * connections to it. FromClient hands bytes directly to the dispatcher, and Tick runs the main
 * loop.
 */
#include "tests/server/support/ServerFixture.h"

#include "core/AIShoot.h"
#include "core/PlayerShipBase.h"
#include "entities/TurretRefire.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/net/Socket.h"

void ServerFixture::SetUp() {
  SetFakeTickCount(START);
  SeedRand(1);
  ClearRandScript();
  // These tables and timers are static and would carry over from one test to the next.
  CShipConfiguration::ResetTables();
  CTurretRefire::Reset();
  CAIShoot::ResetSharedTimer();
  m_Dir = std::make_unique<CServerTestDir>();
  m_Dir->WriteDefaultConfig();
  m_Dir->WriteArena("arena.fzm", {{10, 10}, {90, 10}, {50, 50}, {10, 90}, {90, 90}});
}

void ServerFixture::TearDown() {
  // The server goes before the folder it was running in.
  m_App.reset();
  g_pServerApp = nullptr;
  for (int s : m_Sockets) NetClose(s);
  m_Sockets.clear();
  m_Dir.reset();
  CShipConfiguration::ResetTables();
  ClearRandScript();
  UseRealTickCount();
}

void ServerFixture::CreateServer() {
  m_App = std::make_unique<CServerApp>();
  // The swap happens before Load, so what the server sends while loading is captured too.
  delete m_App->m_pNetLib;
  m_Net = new CCaptureNetLib();
  m_App->m_pNetLib = m_Net;
  g_pServerApp = m_App.get();
}

bool ServerFixture::StartServer(uint8_t areaTest, const char* map, uint16_t port) {
  CreateServer();
  CServerApp::stParams params;
  std::memset(&params, 0, sizeof(params));
  params.port = port;
  params.area_test = areaTest;
  // The copy stops one byte short of the zeroed array, so a long name is cut but still terminated.
  std::strncpy(params.map, map, sizeof(params.map) - 1);
  return m_App->Load(&params);
}

uint32_t ServerFixture::AcceptClient(bool version, bool handshake) {
  const NetSocket socket = NetOpenStream();
  stNetAddress server;
  server.m_Ip = NetIpv4(127, 0, 0, 1);
  server.m_Port = m_App->GetPort();
  EXPECT_TRUE(NetConnect(socket, server));
  m_Sockets.push_back(socket);
  // The id is read before Accept, which gives it to the new client; the check after it confirms
  // this.
  const uint32_t id = m_Net->GetClients().GetNextId();
  EXPECT_TRUE(m_Net->Accept());
  EXPECT_NE(Record(id), nullptr);
  if (version) FromClient(id, {0x01, 0x00, 0x01, 0x00});
  if (handshake) FromClient(id, {0x0C, 0x00}, false);
  return id;
}

stNetClient* ServerFixture::Record(uint32_t clientId) const { return m_Net->GetClients().Find(clientId); }

void ServerFixture::FromClient(uint32_t clientId, const std::vector<uint8_t>& bytes, bool stream) {
  stNetClient* record = Record(clientId);
  ASSERT_NE(record, nullptr);
  // A datagram from the client's own address, as the handshake expects.
  const stNetAddress sender = record->m_PeerAddress;
  m_Net->DispatchBytes(record, m_Net, bytes.data(), bytes.size(), stream, sender);
  // Dispatching may retire the client, so a record pointer held from before this call may no
  // longer be valid; look it up again by id.
  m_Net->GetClients().FreeRetired();
}

void ServerFixture::SendLogin(uint32_t clientId, const char* name, uint16_t config, const char* password) {
  TNetLogin<CNetMsgNone> login;
  ASSERT_TRUE(login.Set(name, password, config));
  FromClient(clientId, Bytes(login));
}

void ServerFixture::Tick() {
  // The clock moves first, so the loop sees the 33 ms as already passed.
  AdvanceFakeTickCount(STEP);
  m_App->MainLoop();
}
