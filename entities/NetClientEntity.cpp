#include "entities/NetClientEntity.h"

#include "core/InputBuffer.h"
#include "entities/ClientEntityLinks.h"
#include "entities/EntityTypes.h"
#include "net/NetLib.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"

stClientEntityLinks g_ClientEntityLinks;

namespace {
// The local player's input goes out on every pass, held keys or not; there is no rate limit.
void SendLocalInput(const CGameEntity& entity) {
  const stClientEntityLinks& links = g_ClientEntityLinks;
  if (!links.m_LocalPlayerId || links.m_Keys == nullptr || links.m_Net == nullptr) return;
  if (links.m_LocalPlayerId() != entity.GetId()) return;
  TNetClientInput<CNetMsgNone> input;
  input.CopyFrom(*links.m_Keys);
  links.m_Net->Send(&input);
}
}  // namespace

CNetClientEntity::CNetClientEntity(CGameWorld* world) : CGameEntity(world), INetEntity(world) {}

void CNetClientEntity::UpdateNet() {
  if (GetType() == ET_PLAYER) SendLocalInput(*this);
  if (GetTickCount() - m_LastUpdate > EXPIRY_MS) {
    CGameEntity* self = this;
    delete self;
  }
}
