#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/EntityInfo.h"
#include "core/NetEntity.h"

class CNetLib;
class CMapSector;
class CPlayerShipBase;
template <class T>
class TNetEntityInfo;
class CNetMsgNone;

// The network part of every server entity. For a player ship it is the replication of that
// player's view, once per tick: the queued events (13, newest first), entity information (6)
// for entities coming into view (its sector and the eight around it), an energy update (15)
// when its own energy or armor changed, and server frames (7) with the changed positions and
// headings of everything visible. Every entity in a sector tells the other player ships of
// that sector when it dies (14).
//
// The visible list keeps a snapshot per visible entity of what its client was last told; an id
// set beside it keeps the "not listed yet" search linear per tick.
class CNetServerEntity : public INetEntity {
 public:
  // Largest datagram a server frame may take; a frame that would not fit is split into
  // several frames with the same stamp.
  static constexpr size_t MAX_FRAME_BYTES = 1024;

  explicit CNetServerEntity(CGameWorld* world);
  // Death message, then the visible list goes.
  ~CNetServerEntity() override;

  void UpdateNet() override;

  // A snapshot of the entity, new (introduced at the next walk); nothing for null.
  void AddVisible(CGameEntity* entity);
  // Deletes entry index and closes the gap, order kept.
  void RemoveVisible(size_t index);
  void AddSector(CMapSector* sector);
  void AddMissing(CMapSector* sector);
  void BuildVisibleList();
  void CheckNewEntities();

  size_t GetVisibleCount() const { return m_Visible.size(); }
  const CEntityInfo* GetVisible(size_t index) const {
    return index < m_Visible.size() ? m_Visible[index].get() : nullptr;
  }

 private:
  void SendEvents(CPlayerShipBase& ship);
  // Step 6: introduces new entries, refreshes known ones, drops those gone or out of view.
  void RefreshVisible(CPlayerShipBase& ship);
  void SendFrames(CPlayerShipBase& ship);
  void SendDeath();

  std::vector<std::unique_ptr<CEntityInfo>> m_Visible;
  std::unordered_set<uint32_t> m_VisibleIds;
};

// Entity information (6) from an entity: kind, id, position, velocity, heading, ship
// configuration and name (none: empty). The caller sets the own flag and the destination.
void FillEntityInfo(TNetEntityInfo<CNetMsgNone>& message, CGameEntity& entity);

// The running server's connection library; null when no server runs.
CNetLib* GetServerNetLib();
