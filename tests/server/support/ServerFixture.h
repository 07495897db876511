#pragma once
// An in-process server on the fake clock, in its own game folder, with the capture library in
// place of its connection library. Clients are raw loopback connections accepted by hand; what
// they "send" is fed through the dispatcher as if read from their sockets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/GameWorld.h"
#include "core/ShipConfiguration.h"
#include "server/ServerApp.h"
#include "tests/server/support/CaptureNetLib.h"
#include "tests/server/support/ServerTestDir.h"
#include "tools/mapwriter/MapWriter.h"

class CGameEntity;
class CPlayerShipBase;

class ServerFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t START = 1000000;
  static constexpr uint32_t STEP = 33;

  void SetUp() override;
  void TearDown() override;

  // A server in the folder (configuration and map as they are there), loaded with these
  // parameters; the result of Load.
  bool StartServer(uint8_t areaTest = 1, const char* map = "arena.fzm", uint16_t port = 0);
  // Creates the server without loading it.
  void CreateServer();

  // A loopback connection accepted by the server; its client id. With version, the version
  // message is dispatched; with handshake, the datagram acknowledgement too.
  uint32_t AcceptClient(bool version = true, bool handshake = true);
  stNetClient* Record(uint32_t clientId) const;
  // Feeds bytes as if read from the client's stream or datagram socket.
  void FromClient(uint32_t clientId, const std::vector<uint8_t>& bytes, bool stream = true);
  void SendLogin(uint32_t clientId, const char* name, uint16_t config, const char* password = "secret");

  // One tick, the clock 33 ms on.
  void Tick();

  CGameWorld& World() { return *m_App->m_pWorld; }
  CPlayerShipBase* PlayerOf(uint32_t clientId) { return World().FindPlayer(clientId); }

  std::unique_ptr<CServerTestDir> m_Dir;
  std::unique_ptr<CServerApp> m_App;
  CCaptureNetLib* m_Net = nullptr;
  std::vector<int> m_Sockets;
};

template <class T>
std::vector<uint8_t> Bytes(const T& message) {
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  const int32_t length = message.Serialize(buffer, sizeof(buffer));
  return std::vector<uint8_t>(buffer, buffer + (length > 0 ? length : 0));
}
