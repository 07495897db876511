// The server's handlers of what clients send (kinds 1, 2, 3, 4, 8, 9, 10; kind 12 is NetLib's).
// Each runs inside the poll step of a tick and addresses its replies by the connection id the
// message came with.
#include <cstring>
#include <string>

#include "core/GameWorld.h"
#include "core/ShipConfiguration.h"
#include "entities/EntityPlayer.h"
#include "entities/ServerSide.h"
#include "entities/ScoreList.h"
#include "net/ServerMessages.h"
#include "platform/Log.h"
#include "platform/PrintableText.h"
#include "server/NetServerEntity.h"
#include "server/ServerAccess.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"

namespace {

constexpr uint16_t PROTOCOL_VERSION = 1;
// Longest player name kept, without its NUL.
constexpr size_t MAX_NAME_LENGTH = 79;

// The name as it is kept: at most 79 characters, ending at the first NUL inside its count.
std::string CutName(const char* name, uint16_t count) {
  const size_t length = count > 0 ? strnlen(name, count) : 0;
  return std::string(name, length < MAX_NAME_LENGTH ? length : MAX_NAME_LENGTH);
}

// The ship created for the connection; null for id 0 or none. A server's network parts carry
// no net id, so the client id alone finds it, without the two virtual calls per player of the
// world's lookup (this runs for every input message).
CPlayerShipBase* FindShipOf(CGameWorld& world, uint32_t clientId) {
  if (clientId == 0) return nullptr;
  TEntityPool<CPlayerShipBase>& players = world.GetPlayers();
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    CPlayerShipBase* player = players.GetAt(i);
    if (player != nullptr && player->GetClientId() == clientId) return player;
  }
  return nullptr;
}

void SendAuth(CNetLibServer* net, uint32_t clientId, uint8_t result, uint32_t shipId, const char* map) {
  if (net == nullptr) return;
  TNetAuth<CNetMsgNone> auth;
  auth.Set(result, shipId, map);
  auth.SetPeerId(clientId);
  net->Send(&auth);
}

// The ship of a connection goes at the end of this tick's world update.
void RemoveShipOf(uint32_t clientId) {
  CGameWorld* world = GetServerWorld();
  if (world == nullptr) return;
  if (CPlayerShipBase* ship = FindShipOf(*world, clientId)) ship->MarkForRemoval();
}

}  // namespace

namespace ServerNet {

void CNetVersion::Process() {
  const uint32_t clientId = GetPeerId();
  if (m_Version == PROTOCOL_VERSION) {
    if (stNetClient* peer = GetPeer()) peer->m_VersionAccepted = 1;
    return;
  }
  LogPrint("Client version mismatch detected!\n");
  RemoveShipOf(clientId);
  if (CNetLibServer* net = GetServerNetLibServer()) net->GetClients().RemoveById(clientId);
}

void CNetConnect::Process() { LogPrint("Client connected, id: %d\n", static_cast<int>(GetPeerId())); }

void CNetDisconnect::Process() {
  const uint32_t clientId = GetPeerId();
  LogPrint("Client disconnected, id: %d\n", static_cast<int>(clientId));
  RemoveShipOf(clientId);
}

void CNetLogin::Process() {
  CServerApp* server = GetRunningServer();
  CGameWorld* world = GetServerWorld();
  CNetLibServer* net = GetServerNetLibServer();
  stNetClient* peer = GetPeer();
  const uint32_t clientId = GetPeerId();
  if (server == nullptr || world == nullptr || peer == nullptr) return;
  // The password is read by nothing: the game has no accounts.
  if (peer->m_VersionAccepted == 0 || peer->m_DatagramConnected == 0) {
    if (peer->m_Violations.Note(eNetViolation::EarlyLogin))
      LogPrint("Login of client %u before its handshake ignored!\n", clientId);
    return;
  }
  const std::string map(server->m_Params.map, strnlen(server->m_Params.map, sizeof(server->m_Params.map)));
  if (CPlayerShipBase* existing = FindShipOf(*world, clientId)) {
    // One ship per connection: a repeated login is told about the ship it already has.
    if (peer->m_Violations.Note(eNetViolation::RepeatedLogin))
      LogPrint("Repeated login of client %u: it keeps its ship\n", clientId);
    SendAuth(net, clientId, 1, existing->GetId(), map.c_str());
    return;
  }
  const std::string name = CutName(GetName(), GetNameCount());
  LogPrint("Auth message: %s\n", MakePrintable(name).c_str());
  uint32_t config = m_ShipConfig;
  if (config >= CShipConfiguration::CONFIG_RECORDS) {
    LogPrint("Ship configuration %u of client %u is out of range, using 0\n", config, clientId);
    config = 0;
  }
  auto* ship = new TEntityPlayer<Server>(world, clientId);
  if (ship->GetId() == 0) {
    LogPrint("No room for the ship of client %u!\n", clientId);
    delete ship;
    SendAuth(net, clientId, 0, 0, map.c_str());
    return;
  }
  ship->SetConfigId(config);
  ship->SetName(name.c_str());
  ship->SetPosition(stPosition{150.0f, 150.0f});
  peer->m_LoggedIn = 1;
  SendAuth(net, clientId, 1, ship->GetId(), map.c_str());
}

void CNetReqEntity::Process() {
  CGameWorld* world = GetServerWorld();
  CNetLibServer* net = GetServerNetLibServer();
  if (world == nullptr || net == nullptr) return;
  CGameEntity* entity = world->GetRegistry().Find(m_EntityId);
  if (entity == nullptr || entity->GetNet() == nullptr) return;
  CPlayerShipBase* requester = FindShipOf(*world, GetPeerId());
  TNetEntityInfo<CNetMsgNone> info;
  info.Set(*entity);
  info.m_Own = requester != nullptr && requester->GetId() == entity->GetId() ? 1 : 0;
  info.SetPeerId(GetPeerId());
  net->Send(&info);
}

void CNetClientInput::Process() {
  CGameWorld* world = GetServerWorld();
  if (world == nullptr) return;
  if (CPlayerShipBase* ship = FindShipOf(*world, GetPeerId())) ship->SetKeys(*this);
}

void CNetScoreInfo::Process() {
  CGameWorld* world = GetServerWorld();
  CNetLibServer* net = GetServerNetLibServer();
  if (world == nullptr || net == nullptr) return;
  TNetScoreInfo<CNetMsgNone> reply;
  FillScoreList(*world, reply);
  reply.SetPeerId(GetPeerId());
  net->Send(&reply);
}

}  // namespace ServerNet
