#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/NetEntity.h"
#include "core/Position.h"
#include "net/NetMessages.h"
#include "server/NetViewTable.h"

class CNetLib;
class CMapSector;
class CPlayerShipBase;

// The network part of every server entity. For a player ship it is the replication of that
// player's view, once per tick: the queued events (13, newest first), entity information (6)
// for entities coming into view (its sector and the eight around it), an energy update (15)
// when its own energy or armor changed, and server frames (7) with the changed positions and
// headings of everything visible. Every entity in a sector tells the other player ships of
// that sector when it dies (14).
//
// The visible list keeps, per visible entity, only what replication compares against: what its
// client was last told. Beside it, the listed id per registry slot keeps the "not listed yet"
// search linear per tick without hashing. A steady tick allocates nothing per entity.
//
// What is the same for every player is read or encoded once per world update: what the walk
// compares (the view table), an entity's information (each player's copy differs only in the
// own flag, patched per send) and a death message. Frames are written straight from the
// visible list. Under reference encoding every entity is read through the registry, and every
// message built and serialised per player by the field codec instead, with the same bytes.
//
// In the server library every network part is a CNetServerEntity: the Server side is the only
// one compiled into it.
class CNetServerEntity : public INetEntity {
 public:
  // Id, changed bits (bit 0 position, bit 1 heading changed since the last tick), position and
  // heading: the frame record of the entry.
  // The entity is kept beside its id, valid while the registry finds the same entity under the
  // id. Small, as every player walks its whole list every tick.
  struct stVisible : stNetFrameEntry {
    uint8_t m_NetNew = 0;  // entity information still to be sent
    CGameEntity* m_Entity = nullptr;
  };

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
  // Lists what came into the nine sectors since the last look: only the sectors' latest joins
  // are looked at while the player's sector stayed the same, every sector's entities
  // otherwise. Either way the list gains exactly the entities of the nine sectors it missed,
  // sector by sector in the order above and, within a sector, in the sector's slot order.
  void CheckNewEntities();

  size_t GetVisibleCount() const { return m_Visible.size(); }
  const stVisible* GetVisible(size_t index) const { return index < m_Visible.size() ? &m_Visible[index] : nullptr; }

 private:
  void SendEvents(CPlayerShipBase& ship);
  // Introduces new entries, refreshes known ones and drops those gone or out of view, from
  // entry first on.
  void RefreshVisible(CPlayerShipBase& ship, size_t first);
  // What the walk reads of the entry's entity where the view table has no row for it (reference
  // encoding, outside a world's network walk, an entity the table does not hold): the
  // registry's and the entity's own values, copied into local. Null when the registry no longer
  // finds the entity or it has no network part.
  const CNetViewTable::stRow* LookUp(const stVisible& entry, CNetViewTable::stRow& local) const;
  // The player's energy and armor as its client was last told, taken with its own entry.
  void CaptureOwn(const CGameEntity& entity);
  void SendInfo(CNetLib& net, CPlayerShipBase& ship, CGameEntity& entity, INetEntity& part);
  // This entity's information with the own flag 0, encoded at most once per network walk.
  // Empty when it does not fit a message.
  std::vector<uint8_t>& EncodedInfo();
  void SendFrames(CPlayerShipBase& ship);
  void SendDeath();
  // Appends the entities of the sector's joins after the last look that are still in it and
  // not listed, in the sector's slot order; the whole sector when its log no longer reaches
  // back that far.
  void AddJoined(CMapSector* sector);
  // Everything of the nine sectors around the player's sector is listed, up to the latest join.
  void MarkLooked();
  bool IsListed(uint32_t id) const;
  void MarkListed(uint32_t id);
  void UnmarkListed(uint32_t id);

  std::vector<stVisible> m_Visible;
  int32_t m_OwnEnergy = 0;
  int32_t m_OwnArmor = 0;
  // Indexed by the id's low half (its registry slot): the listed id there, 0 for none.
  std::vector<uint32_t> m_ListedIds;
  bool m_ListedZero = false;
  std::vector<stNetFrameEntry> m_FrameEntries;  // reused by the reference encoding's frames
  // The last look: the player's sector then (null: none valid) and the latest join number.
  // Valid only while every walk of the list since ran around that same sector: an entry
  // dropped for being out of view elsewhere may be back in view without having joined
  // anything.
  CMapSector* m_LookedFrom = nullptr;
  uint64_t m_LookedAt = 0;
  struct stJoined {
    size_t m_Slot;
    INetEntity* m_Entity;
  };
  std::vector<stJoined> m_Joined;

  std::vector<uint8_t> m_Info;
  size_t m_InfoOwnAt = 0;
  uint64_t m_InfoStep = 0;  // the network walk m_Info was encoded in; 0: none
};

// The running server's connection library; null when no server runs.
CNetLib* GetServerNetLib();
