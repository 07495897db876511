// The client's handlers of the entity messages: entity information, server frames and entity
// deaths. The client builds, places and removes its entities only here.
#include "client/EntityHandlers.h"

#include <cmath>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/StateConnect.h"
#include "client/StateMain.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/GameWorld.h"
#include "core/NetEntity.h"
#include "core/ShipConfiguration.h"
#include "entities/ClientSide.h"
#include "entities/EntityByType.h"
#include "entities/EntityUnknown.h"
#include "net/ClientMessages.h"
#include "net/NetEntityRequests.h"
#include "net/NetLibClient.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PrintableText.h"

uint32_t g_LastServerFrameTime = 0;
bool g_ServerFrameAccepted = false;
CNetEntityRequests g_EntityRequests;

namespace ClientNet {

namespace {

constexpr uint16_t kEntityAppearedEvent = 6;

using CUnknown = TEntityUnknown<Client>;

bool IsFinite(const stPosition& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

uint32_t FrameStep() { return g_pFrameTimer != nullptr ? g_pFrameTimer->GetCount() : 0; }

// The size an exploding entity takes; 0 for kinds that just go.
uint16_t ExplosionSize(int32_t type) {
  switch (type) {
    case ET_MORTAR: return 300;
    case ET_MISSILE: return 64;
    case ET_MINE:
    case ET_ELECMINE: return 96;
    default: return 0;
  }
}

// Explodes or deletes every entity with that network id, one per pass; a death message
// prints its line on every pass.
void EndEntities(uint32_t id, bool printPasses) {
  for (;;) {
    INetEntity* entity = g_pGameWorld->FindNetEntity(id);
    if (printPasses) LogPrint("Entity Death message recieved\n");
    if (entity == nullptr) return;
    const uint16_t size = ExplosionSize(entity->GetType());
    if (size != 0) {
      entity->SetAnimation("Explosion", "Normal");
      entity->SetWidth(size);
      entity->SetHeight(size);
      return;
    }
    delete entity;
  }
}

}  // namespace

void CNetEntityInfo::Process() {
  if (m_EntityId == 0) {
    LogPrint("Rejected entity info without an id!\n");
    return;
  }
  if (!IsFinite(m_Position) || !std::isfinite(m_VelocityX) || !std::isfinite(m_VelocityY)) {
    LogPrint("Rejected entity info with bad values for: %u\n", m_EntityId);
    return;
  }
  INetEntity* known = g_pGameWorld->FindNetEntity(m_EntityId);
  if (known != nullptr && known->GetType() != ET_UNKNOWN) return;

  LogPrint("In CNetEntityInfo\n");
  if (known != nullptr) delete known;

  CGameEntity* entity = CreateEntityOfType<Client>(static_cast<int32_t>(m_Kind), g_pGameWorld);
  if (entity == nullptr) return;
  INetEntity* net = entity->GetNet();
  if (net == nullptr) {
    delete entity;
    return;
  }
  LogPrint("Entity Info recieved for: %d\n", static_cast<int>(m_EntityId));
  net->SetNetId(m_EntityId);
  entity->SetConfigId(m_ConfigId);
  if (m_Kind == ET_PLAYER || m_Kind == ET_AISHIP) entity->SetAnimation(entity->GetShipTypeName(), "Normal");
  LogPrint("Entity spawned config(%s): %d, %d\n", MakePrintable(GetName()).c_str(), static_cast<int>(m_ConfigId),
           static_cast<int>(CShipConfiguration::GetConfigData(m_ConfigId)->m_ShipType));
  if (HasName()) entity->SetName(GetName());
  entity->SetVelocity(CVector(m_VelocityX, m_VelocityY));
  if (m_Own) {
    // Ahead of the login answer it is kept for the main-game state the answer makes.
    if (CStateMain* main = g_pClientApp->GetMainState())
      main->SetLocalPlayerId(entity->GetId());
    else if (CStateConnect* connect = g_pClientApp->GetConnectState())
      connect->SetOwnEntityId(entity->GetId());
  }
  net->SetPosition(m_Position);
  LogPrint("InitVel: %g,%g\n", static_cast<double>(m_VelocityX), static_cast<double>(m_VelocityY));
  LogPrint("InitLoc: %g,%g\n", static_cast<double>(m_Position.x), static_cast<double>(m_Position.y));
  const uint32_t type = static_cast<uint32_t>(entity->GetType());
  g_pEventDispatcher->Dispatch(stGameEvent(kEntityAppearedEvent, entity->GetId(), type, entity->GetPosition()));
  // The server sent its death after this (on the stream, which is read first): it ends now,
  // as it would have, instead of standing still for a second.
  if (g_EntityRequests.IsRecentlyDead(m_EntityId, GetTickCount())) EndEntities(m_EntityId, false);
}

bool CNetServerFrame::ReadEntityState(CEntityInfo* scratch, uint8_t n) {
  if (scratch == nullptr) return false;
  stNetFrameEntry entry;
  if (!ReadEntry(n, &entry)) return false;
  scratch->m_NetChanged = entry.m_Changed;
  scratch->m_Id = entry.m_Id;
  if (entry.m_Changed & stNetFrameEntry::POSITION) scratch->m_Position = entry.m_Position;
  if (entry.m_Changed & stNetFrameEntry::ANGLE) scratch->m_Angle = entry.m_Angle;
  return true;
}

void CNetServerFrame::Process() {
  // Wrap-safe: a stamp is older when the last accepted one lies after it.
  if (g_ServerFrameAccepted && TickAfter(g_LastServerFrameTime, m_Stamp)) {
    LogPrint("Rejected server frame!\n");
    return;
  }
  g_LastServerFrameTime = m_Stamp;
  g_ServerFrameAccepted = true;

  CEntityInfo scratch;
  for (unsigned i = 0; i < m_Count; ++i) {
    if (!ReadEntityState(&scratch, static_cast<uint8_t>(i))) {
      LogPrint("Server frame shorter than its entities!\n");
      break;
    }
    const uint32_t id = scratch.m_Id;
    const uint8_t changed = scratch.m_NetChanged;
    const bool badPosition = (changed & stNetFrameEntry::POSITION) && !IsFinite(scratch.m_Position);
    const bool badAngle = (changed & stNetFrameEntry::ANGLE) && !std::isfinite(scratch.m_Angle);
    if (id == 0 || badPosition || badAngle) {
      LogPrint("Rejected entity state in server frame: %u\n", id);
      continue;
    }

    INetEntity* entity = g_pGameWorld->FindNetEntity(id);
    const uint32_t now = GetTickCount();
    if (entity == nullptr) {
      // Its death was read first (the stream before the datagrams): nothing to ask for.
      if (g_EntityRequests.IsRecentlyDead(id, now)) continue;
      CUnknown* placeholder = new CUnknown(g_pGameWorld, id);
      LogPrint("Created temp entity: %d\n", static_cast<int>(id));
      CNetEntityRequests::Ask(*g_pNetLib, id, FrameStep(), placeholder->m_RequestStep);
      entity = placeholder;
    } else if (entity->GetType() == ET_UNKNOWN) {
      if (CUnknown* placeholder = dynamic_cast<CUnknown*>(entity))
        CNetEntityRequests::AskAgainWhenDue(*g_pNetLib, id, FrameStep(), placeholder->m_RequestStep);
    }
    entity->m_LastUpdate = now;
    if (changed & stNetFrameEntry::POSITION) {
      entity->m_Position.x = scratch.m_Position.x;
      entity->m_Position.y = scratch.m_Position.y;
    }
    if (changed & stNetFrameEntry::ANGLE) entity->m_Angle = scratch.m_Angle;
  }
}

void CNetEntityDeath::Process() {
  g_EntityRequests.NoteDeath(m_EntityId, GetTickCount());
  EndEntities(m_EntityId, true);
}

}  // namespace ClientNet
