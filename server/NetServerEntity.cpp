#include "server/NetServerEntity.h"

#include <algorithm>
#include <optional>

#include "core/GameWorld.h"
#include "core/MapSector.h"
#include "core/PlayerShipBase.h"
#include "entities/EntityTypes.h"
#include "net/NetLib.h"
#include "net/NetMessages.h"
#include "net/NetSharedMessage.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

uint16_t ClampToU16(int32_t value) { return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 65535)); }

// The registry slot of an id: its low half.
size_t SlotOf(uint32_t id) { return id & 0xFFFFu; }

}  // namespace

CNetServerEntity::CNetServerEntity(CGameWorld* world) : CGameEntity(world), INetEntity(world) {}

CNetServerEntity::~CNetServerEntity() {
  SendDeath();
  GetNetViewTable().Forget(GetId(), this);
}

void CNetServerEntity::UpdateNet() {
  if (m_Type != ET_PLAYER || m_World == nullptr) return;
  CPlayerShipBase* ship = m_World->GetPlayers().FindById(GetId());
  if (ship == nullptr) return;
  SendEvents(*ship);
  if (m_Sector == nullptr) return;
  m_LastUpdate = GetTickCount();
  if (m_Visible.empty()) BuildVisibleList();
  RefreshVisible(*ship, 0);
  if (m_Sector->GetNearbyCount() != m_Visible.size()) {
    const size_t known = m_Visible.size();
    CheckNewEntities();
    // Introduced before the frame that first lists them: a client that saw an id it does not
    // know would ask for it.
    RefreshVisible(*ship, known);
  } else {
    // Every entity of the nine sectors is listed (the list holds no others after the walk).
    // So every tick ends with a look around the sector the walk used: a walk around another
    // one is followed by a look at every sector.
    MarkLooked();
  }
  SendFrames(*ship);
  // The tick sends this player nothing more by datagram.
  if (CNetLib* net = GetServerNetLib()) net->Release(ship->GetClientId());
}

void CNetServerEntity::SendEvents(CPlayerShipBase& ship) {
  CNetLib* net = GetServerNetLib();
  stGameEvent event;
  // One message serves every event of the tick: each Send serialises it at once.
  std::optional<TNetEventInfo<CNetMsgNone>> message;
  while (ship.PopEvent(event)) {
    CGameEntity* subject = m_World->GetRegistry().Find(event.GetA());
    if (subject == nullptr || net == nullptr) continue;
    if (!message) {
      message.emplace();
      message->SetPeerId(ship.GetClientId());
    }
    message->m_EventType = event.GetType();
    message->m_Position = subject->m_Position;
    message->m_EntityKind = static_cast<uint32_t>(subject->GetType());
    message->m_EntityId = subject->GetId();
    if (event.GetData() != nullptr && !message->SetData(event.GetData(), event.GetDataLength())) {
      LogPrint("Event %d data of %u bytes dropped!\n", event.GetType(), event.GetDataLength());
      message->SetData(nullptr, 0);
    } else if (event.GetData() == nullptr) {
      message->SetData(nullptr, 0);
    }
    net->Send(&*message);
  }
}

void CNetServerEntity::RefreshVisible(CPlayerShipBase& ship, size_t first) {
  CNetLib* net = GetServerNetLib();
  CNetViewTable& views = GetNetViewTable();
  // The reference encoding reads every entity itself: the table's rows are checked against it.
  const CNetViewTable* table = !NetUsesReferenceEncoding() && views.Take(*m_World) ? &views : nullptr;
  const uint32_t ownId = GetId();
  // Compacts in place: a dropped entry never makes the walk skip the one after it. Sending
  // leaves the list alone, so its extent holds for the walk.
  stVisible* entries = m_Visible.data();
  const size_t count = m_Visible.size();
  size_t kept = first;
  CNetViewTable::stRow local;
  for (size_t i = first; i < count; ++i) {
    stVisible& snapshot = entries[i];
    const CNetViewTable::stRow* view = table != nullptr ? table->Find(snapshot.m_Id, snapshot.m_Entity) : nullptr;
    if (view == nullptr) view = LookUp(snapshot, local);
    if (view == nullptr || (view->m_Sector != m_Sector && !m_Sector->IsNearSector(view->m_Sector))) {
      // The client drops an entity it has not heard of for a while; it is not told.
      UnmarkListed(snapshot.m_Id);
      continue;
    }
    if (snapshot.m_NetNew != 0) {
      snapshot.m_Position = view->m_Position;
      snapshot.m_Angle = view->m_Angle;
      snapshot.m_Changed = stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE;
      if (net != nullptr) SendInfo(*net, ship, *view->m_Entity, *view->m_Entity->GetNet());
      snapshot.m_NetNew = 0;
    } else {
      if (snapshot.m_Id == ownId) {
        const CEntityInfo& own = *view->m_Entity;
        if ((own.m_Energy != m_OwnEnergy || own.m_Armor != m_OwnArmor) && net != nullptr) {
          TNetEnergyUpdate<CNetMsgNone> update;
          update.m_Energy = ClampToU16(own.m_Energy);
          update.m_Armor = ClampToU16(own.m_Armor);
          update.SetPeerId(ship.GetClientId());
          net->Send(&update);
        }
        CaptureOwn(*view->m_Entity);
      }
      uint8_t changed = 0;
      if (view->m_Position.x != snapshot.m_Position.x || view->m_Position.y != snapshot.m_Position.y)
        changed |= stNetFrameEntry::POSITION;
      if (view->m_Angle != snapshot.m_Angle) changed |= stNetFrameEntry::ANGLE;
      snapshot.m_Position = view->m_Position;
      snapshot.m_Angle = view->m_Angle;
      snapshot.m_Changed = changed;
    }
    if (kept != i) entries[kept] = snapshot;
    ++kept;
  }
  m_Visible.resize(kept);
}

const CNetViewTable::stRow* CNetServerEntity::LookUp(const stVisible& entry, CNetViewTable::stRow& local) const {
  // The entity pointer is the entity's own while the registry still holds it.
  CGameEntity* entity = m_World->GetRegistry().Find(entry.m_Id);
  if (entity == nullptr || entity != entry.m_Entity) return nullptr;
  const INetEntity* part = entity->GetNet();
  if (part == nullptr) return nullptr;
  local.m_Id = entry.m_Id;
  local.m_Angle = entity->m_Angle;
  local.m_Position = entity->m_Position;
  local.m_Entity = entity;
  local.m_Sector = part->m_Sector;
  return &local;
}

void CNetServerEntity::CaptureOwn(const CGameEntity& entity) {
  m_OwnEnergy = entity.m_Energy;
  m_OwnArmor = entity.m_Armor;
}

void CNetServerEntity::SendInfo(CNetLib& net, CPlayerShipBase& ship, CGameEntity& entity, INetEntity& part) {
  const uint8_t own = entity.GetId() == ship.GetId() ? 1 : 0;
  if (NetUsesReferenceEncoding()) {
    TNetEntityInfo<CNetMsgNone> info;
    info.Set(entity);
    info.m_Own = own;
    info.SetPeerId(ship.GetClientId());
    net.Send(&info);
    return;
  }
  CNetServerEntity& source = static_cast<CNetServerEntity&>(part);
  std::vector<uint8_t>& bytes = source.EncodedInfo();
  if (bytes.empty()) return;
  bytes[source.m_InfoOwnAt] = own;
  CNetEncodedMessage message(bytes.data(), static_cast<int32_t>(bytes.size()), false);
  message.SetPeerId(ship.GetClientId());
  net.Send(&message);
}

std::vector<uint8_t>& CNetServerEntity::EncodedInfo() {
  // Nothing an entity's information holds changes during a network walk: it keys on the walk,
  // as the view table does. Outside one it is encoded afresh.
  const uint64_t step = m_World != nullptr ? m_World->GetNetStep() : 0;
  if (step != 0 && m_InfoStep == step) return m_Info;
  TNetEntityInfo<CNetMsgNone> info;
  info.Set(*this);
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  const int32_t length = info.Serialize(buffer, sizeof(buffer));
  m_Info.assign(buffer, buffer + (length > 0 ? length : 0));
  m_InfoOwnAt = info.GetOwnFlagOffset();
  m_InfoStep = step;
  return m_Info;
}

void CNetServerEntity::SendFrames(CPlayerShipBase& ship) {
  CNetLib* net = GetServerNetLib();
  if (net == nullptr) return;
  const uint32_t stamp = GetTickCount();
  std::optional<TNetServerFrame<CNetMsgNone>> frame;
  if (NetUsesReferenceEncoding()) {
    frame.emplace();
    frame->SetPeerId(ship.GetClientId());
    frame->m_Stamp = stamp;
    m_FrameEntries.assign(m_Visible.begin(), m_Visible.end());
  }
  uint8_t bytes[MAX_FRAME_BYTES];
  CNetEncodedMessage encoded;
  encoded.SetPeerId(ship.GetClientId());
  // Each frame takes entries while it stays within 255 entries and 1024 bytes; every frame of
  // the tick carries the same stamp. An empty list still sends one frame.
  size_t first = 0;
  do {
    const size_t left = m_Visible.size() - first;
    size_t taken = 0;
    if (frame) {
      size_t block = 0;
      taken = TNetServerFrame<CNetMsgNone>::Fit(m_FrameEntries.data() + first, left, MAX_FRAME_BYTES, &block);
      frame->SetEntries(m_FrameEntries.data() + first, taken);
      net->Send(&*frame);
    } else {
      const int32_t length =
          TNetServerFrame<CNetMsgNone>::Write(bytes, sizeof(bytes), m_Visible.data() + first, left, stamp, &taken);
      encoded.Use(bytes, length, false);
      net->Send(&encoded);
    }
    first += taken;
  } while (first < m_Visible.size());
}

void CNetServerEntity::SendDeath() {
  if (m_Sector == nullptr || m_World == nullptr) return;
  CNetLib* net = GetServerNetLib();
  if (net == nullptr) return;
  TNetEntityDeath<CNetMsgNone> death;
  death.m_EntityId = GetId();
  CNetSharedMessage shared(death);
  // The player list rather than the sector: far fewer entries, and no cast per entry.
  TEntityPool<CPlayerShipBase>& players = m_World->GetPlayers();
  for (size_t i = 0; i < players.GetCapacity(); ++i) {
    CPlayerShipBase* player = players.GetAt(i);
    if (player == nullptr || player->GetId() == GetId() || player->GetType() != ET_PLAYER) continue;
    const INetEntity* part = player->GetNet();
    if (part == nullptr || part->m_Sector != m_Sector) continue;
    shared.SendTo(*net, player->GetClientId());
  }
}

// Id 0 (never handed out by the registry) has its own flag: 0 marks a free slot.
bool CNetServerEntity::IsListed(uint32_t id) const {
  if (id == 0) return m_ListedZero;
  const size_t slot = SlotOf(id);
  return slot < m_ListedIds.size() && m_ListedIds[slot] == id;
}

void CNetServerEntity::MarkListed(uint32_t id) {
  if (id == 0) {
    m_ListedZero = true;
    return;
  }
  const size_t slot = SlotOf(id);
  if (slot >= m_ListedIds.size()) m_ListedIds.resize(slot + 1, 0);
  m_ListedIds[slot] = id;
}

void CNetServerEntity::UnmarkListed(uint32_t id) {
  if (id == 0) {
    m_ListedZero = false;
    return;
  }
  const size_t slot = SlotOf(id);
  if (slot < m_ListedIds.size() && m_ListedIds[slot] == id) m_ListedIds[slot] = 0;
}

void CNetServerEntity::AddVisible(CGameEntity* entity) {
  if (entity == nullptr) return;
  stVisible snapshot;
  snapshot.m_Id = entity->GetId();
  snapshot.m_Entity = entity;
  snapshot.m_Position = entity->m_Position;
  snapshot.m_Angle = entity->m_Angle;
  snapshot.m_Changed = 0;
  snapshot.m_NetNew = 1;
  if (snapshot.m_Id == GetId()) CaptureOwn(*entity);
  MarkListed(snapshot.m_Id);
  m_Visible.push_back(snapshot);
}

void CNetServerEntity::RemoveVisible(size_t index) {
  if (index >= m_Visible.size()) return;
  // What is unlisted here may still be in view: the next look takes every sector.
  m_LookedFrom = nullptr;
  UnmarkListed(m_Visible[index].m_Id);
  m_Visible.erase(m_Visible.begin() + static_cast<std::ptrdiff_t>(index));
}

// Listing changes no sector, so the sectors' pools can be walked directly.
void CNetServerEntity::AddSector(CMapSector* sector) {
  if (sector == nullptr) return;
  sector->GetEntities().ForEachEntry([this](INetEntity* e) { AddVisible(e); });
}

void CNetServerEntity::AddMissing(CMapSector* sector) {
  if (sector == nullptr) return;
  sector->GetEntities().ForEachEntry([this](INetEntity* e) {
    if (!IsListed(e->GetId())) AddVisible(e);
  });
}

void CNetServerEntity::BuildVisibleList() {
  if (m_Sector == nullptr) return;
  // Only an empty list lists everything; otherwise entries could be listed twice.
  const bool whole = m_Visible.empty();
  AddSector(m_Sector);
  for (unsigned i = 0; i < CMapSector::NEIGHBOURS; ++i) AddSector(m_Sector->GetNeighbour(i));
  if (whole) MarkLooked();
}

void CNetServerEntity::CheckNewEntities() {
  if (m_Sector == nullptr) return;
  LogPrint("Checking for updated entity count: %d\n", static_cast<int>(m_Visible.size()));
  if (m_LookedFrom != m_Sector) {
    AddMissing(m_Sector);
    for (unsigned i = 0; i < CMapSector::NEIGHBOURS; ++i) AddMissing(m_Sector->GetNeighbour(i));
  } else {
    AddJoined(m_Sector);
    for (unsigned i = 0; i < CMapSector::NEIGHBOURS; ++i) AddJoined(m_Sector->GetNeighbour(i));
  }
  MarkLooked();
}

void CNetServerEntity::MarkLooked() {
  m_LookedFrom = m_Sector;
  m_LookedAt = CMapSector::GetLastJoinNumber();
}

// Every entity of the sector that is not listed joined it after the last look: it was listed
// then, and an entry leaves the list only when its entity is gone or out of view (the walk of
// a tick around another sector is followed by a look at every sector instead).
void CNetServerEntity::AddJoined(CMapSector* sector) {
  if (sector == nullptr) return;
  if (sector->GetJoinsTrimmedTo() > m_LookedAt) {
    AddMissing(sector);
    return;
  }
  const std::vector<CMapSector::stJoin>& joins = sector->GetJoins();
  const TEntityPool<INetEntity>& pool = sector->GetEntities();
  m_Joined.clear();
  for (size_t i = joins.size(); i > 0 && joins[i - 1].m_Number > m_LookedAt; --i) {
    const uint32_t id = joins[i - 1].m_Id;
    const size_t slot = pool.FindSlot(id);
    if (slot != TEntityPool<INetEntity>::NO_SLOT && !IsListed(id)) m_Joined.push_back({slot, pool.GetAt(slot)});
  }
  std::sort(m_Joined.begin(), m_Joined.end(), [](const stJoined& a, const stJoined& b) { return a.m_Slot < b.m_Slot; });
  // An entity that joined twice since is listed by its first entry here.
  for (const stJoined& joined : m_Joined)
    if (!IsListed(joined.m_Entity->GetId())) AddVisible(joined.m_Entity);
}
