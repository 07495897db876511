#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/EntityInfo.h"
#include "core/InputBuffer.h"
#include "core/Position.h"
#include "net/NetMessage.h"

// The sixteen message kinds. Each kind is a template over its final class: the receive class
// of a side derives from the template over itself (class CNetAuth : public TNetAuth<CNetAuth>),
// a side that only sends a kind uses the template over CNetMsgNone. Both sides register
// identical fields, so the layouts below are the whole wire protocol. Sizes include the id.
// Transport: the stream (TCP) unless the kind is marked datagram (UDP).

enum : uint16_t {
  NETMSG_VERSION = 1,          // C->S  4 bytes: u16 protocol version, always 1
  NETMSG_CONNECT = 2,          // local only, no fields: raised by NetLib after connecting
  NETMSG_DISCONNECT = 3,       // local only, no fields: raised by NetLib when it drops a peer
  NETMSG_LOGIN = 4,            // C->S  string name, string password, u16 ship configuration index
  NETMSG_AUTH = 5,             // S->C  byte result, u32 player ship id, string map file name
  NETMSG_ENTITY_INFO = 6,      // S->C  datagram, 37 bytes + name count (below)
  NETMSG_SERVER_FRAME = 7,     // S->C  datagram, byte n, counted block, u32 stamp (below)
  NETMSG_REQ_ENTITY = 8,       // C->S  datagram, 6 bytes: u32 entity id
  NETMSG_CLIENT_INPUT = 9,     // C->S  datagram, 34 bytes: the 32-byte key set
  NETMSG_SCORE_INFO = 10,      // both  counted array of 8-byte entries: u32 ship id, u16 score, 2 reserved
  NETMSG_PORT = 11,            // S->C  4 bytes: u16 datagram port for this client, host order
  NETMSG_PORT_ACK = 12,        // C->S datagram, S->C stream; no fields: 0C 00
  NETMSG_EVENT_INFO = 13,      // S->C  u16 type, 2 x f32 position, u32 kind, u32 id, counted data block
  NETMSG_ENTITY_DEATH = 14,    // S->C  6 bytes: u32 entity id
  NETMSG_ENERGY_UPDATE = 15,   // S->C  6 bytes: u16 energy, u16 armor
  NETMSG_GAME_STATE = 16,      // S->C  4 bytes: u16 round state, 0 running, 1 pause
};

static_assert(sizeof(stPosition) == 8, "a position travels as two floats");
static_assert(sizeof(CInputBuffer) == 32, "the key set travels as 32 bytes");

// Kind 1.
template <class T>
class TNetMsgVersion : public TNetMessage<T> {
 public:
  TNetMsgVersion() {
    this->m_Id = NETMSG_VERSION;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_Version, 2, 2);
    });
  }
  uint16_t m_Version = 0;
};

// Kind 4: 10 + name length + password length bytes.
template <class T>
class TNetLogin : public TNetMessage<T> {
 public:
  TNetLogin() {
    this->m_Id = NETMSG_LOGIN;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushString(&m_Name, &m_NameCount);
      fields.PushString(&m_Password, &m_PasswordCount);
      fields.PushFixed(&m_ShipConfig, 2, 2);
    });
  }
  // False, changing nothing, when a string is too long for its count.
  bool Set(const char* name, const char* password, uint16_t shipConfig) {
    if (!FitsCount(name) || !FitsCount(password)) return false;
    this->StoreString(&m_Name, &m_NameCount, name);
    this->StoreString(&m_Password, &m_PasswordCount, password);
    m_ShipConfig = shipConfig;
    return true;
  }
  const char* GetName() const { return this->AsString(m_Name); }
  uint16_t GetNameCount() const { return m_NameCount; }
  const char* GetPassword() const { return this->AsString(m_Password); }
  uint16_t m_ShipConfig = 0;

 private:
  static bool FitsCount(const char* text) {
    size_t length = 0;
    if (text)
      while (text[length] != '\0' && length < 65535) ++length;
    return length < 65535;
  }
  uint8_t* m_Name = nullptr;
  uint16_t m_NameCount = 0;
  uint8_t* m_Password = nullptr;
  uint16_t m_PasswordCount = 0;
};

// Kind 5: 10 + map name length bytes.
template <class T>
class TNetAuth : public TNetMessage<T> {
 public:
  TNetAuth() {
    this->m_Id = NETMSG_AUTH;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_Result, 1, 1);
      fields.PushFixed(&m_EntityId, 4, 4);
      fields.PushString(&m_Map, &m_MapCount);
    });
  }
  bool Set(uint8_t result, uint32_t entityId, const char* map) {
    if (!this->StoreString(&m_Map, &m_MapCount, map)) return false;
    m_Result = result;
    m_EntityId = entityId;
    return true;
  }
  const char* GetMapName() const { return this->AsString(m_Map); }
  uint8_t m_Result = 0;
  uint32_t m_EntityId = 0;

 private:
  uint8_t* m_Map = nullptr;
  uint16_t m_MapCount = 0;
};

// Kind 6, datagram: string name (count 0 when the entity has none), u32 kind, u32 id,
// 2 x f32 position, byte own flag, f32 velocity x, f32 velocity y, f32 heading, u32 ship
// configuration index. 37 bytes plus the name's count.
template <class T>
class TNetEntityInfo : public TNetMessage<T> {
 public:
  TNetEntityInfo() {
    this->m_Id = NETMSG_ENTITY_INFO;
    this->m_Reliable = 0;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushString(&m_Name, &m_NameCount);
      fields.PushFixed(&m_Kind, 4, 4);
      fields.PushFixed(&m_EntityId, 4, 4);
      fields.PushFixed(&m_Position, sizeof(stPosition), 4);
      fields.PushFixed(&m_Own, 1, 1);
      fields.PushFixed(&m_VelocityX, 4, 4);
      fields.PushFixed(&m_VelocityY, 4, 4);
      fields.PushFixed(&m_Angle, 4, 4);
      fields.PushFixed(&m_ConfigId, 4, 4);
    });
  }
  // Kind, id, position, velocity, heading, configuration and a copy of the name (absent
  // when the entity has none) from the entity; the own flag is the caller's. False when the
  // name is too long for its count (it is left absent then).
  bool Set(const CEntityInfo& entity) {
    m_Kind = static_cast<uint32_t>(entity.m_Type);
    m_EntityId = entity.m_Id;
    m_Position = entity.m_Position;
    m_VelocityX = entity.m_Velocity.GetX();
    m_VelocityY = entity.m_Velocity.GetY();
    m_Angle = entity.m_Angle;
    m_ConfigId = entity.m_ConfigId;
    if (SetName(entity.GetName())) return true;
    SetName(nullptr);
    return false;
  }
  bool SetName(const char* name) { return this->StoreString(&m_Name, &m_NameCount, name); }
  const char* GetName() const { return this->AsString(m_Name); }
  bool HasName() const { return m_NameCount > 0; }
  // Where the own flag lies in the serialised message (id included): a sender that encodes the
  // message once patches that byte per receiver.
  size_t GetOwnFlagOffset() const { return 2 + 2 + size_t(m_NameCount) + 4 + 4 + sizeof(stPosition); }
  uint32_t m_Kind = 0;
  uint32_t m_EntityId = 0;
  stPosition m_Position;
  uint8_t m_Own = 0;
  float m_VelocityX = 0.0f;
  float m_VelocityY = 0.0f;
  float m_Angle = 0.0f;
  uint32_t m_ConfigId = 0;

 private:
  uint8_t* m_Name = nullptr;
  uint16_t m_NameCount = 0;
};

// One entity of a server frame, as the frame's block carries it.
struct stNetFrameEntry {
  static constexpr uint8_t POSITION = 1;  // change bit 0: the position follows the id
  static constexpr uint8_t ANGLE = 2;     // change bit 1: the heading follows
  uint32_t m_Id = 0;
  uint8_t m_Changed = 0;
  stPosition m_Position;
  float m_Angle = 0.0f;
};

// Kind 7, datagram: byte n (at most 255), counted block, u32 stamp (the server's tick count).
// The block: ceil(n / 4) flag bytes, two bits per entity j at bits 2(j mod 4) and 2(j mod 4)+1
// of byte j / 4 (bit 0 position, bit 1 heading, unused bits 0); then per entity in order its
// u32 id, f32 x and f32 y when bit 0 is set, f32 heading when bit 1 is set.
template <class T>
class TNetServerFrame : public TNetMessage<T> {
 public:
  static constexpr size_t MAX_ENTRIES = 255;
  // Bytes of the message besides its block: id, entity count, block count, stamp.
  static constexpr size_t OVERHEAD = 2 + 1 + 2 + 4;

  TNetServerFrame() {
    this->m_Id = NETMSG_SERVER_FRAME;
    this->m_Reliable = 0;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_Count, 1, 1);
      fields.PushArray(&m_Block, 1, &m_BlockCount);
      fields.PushFixed(&m_Stamp, 4, 4);
    });
  }

  // Wire size of one entity's record.
  static size_t RecordSize(uint8_t changed) {
    static constexpr uint8_t SIZES[4] = {4, 12, 8, 16};  // id, + position, + heading, + both
    return SIZES[changed & (stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE)];
  }

  // Builds the block from the first min(count, 255) entries.
  void SetEntries(const stNetFrameEntry* entries, size_t count) {
    const size_t n = count < MAX_ENTRIES ? count : MAX_ENTRIES;
    const size_t size = BlockSize(entries, n);
    uint8_t* bytes = size > 0 ? new uint8_t[size] : nullptr;
    WriteBlock(bytes, entries, n);
    this->FreeArray(&m_Block, &m_BlockCount);
    m_Block = bytes;
    m_BlockCount = static_cast<uint16_t>(size);
    m_Count = static_cast<uint8_t>(n);
  }

  // How many of the count entries the next frame takes: as many as stay within 255 entries and
  // maxBytes bytes of message, but at least the first. Their block's size goes to *block.
  template <class TEntry>
  static size_t Fit(const TEntry* entries, size_t count, size_t maxBytes, size_t* block) {
    size_t n = 0;
    size_t records = 0;
    while (n < count && n < MAX_ENTRIES) {
      const size_t record = RecordSize(entries[n].m_Changed);
      if (n > 0 && OVERHEAD + (n + 1 + 3) / 4 + records + record > maxBytes) break;
      records += record;
      ++n;
    }
    *block = (n + 3) / 4 + records;
    return n;
  }

  // The next frame of the count entries written straight into out, without a message object:
  // the entries Fit gives for capacity, and the bytes SetEntries and the field codec give for
  // them. TEntry is stNetFrameEntry or a structure derived from it. Bytes written (0 when even
  // the first entry does not fit); the entries taken go to *taken either way.
  template <class TEntry>
  static int32_t Write(uint8_t* out, size_t capacity, const TEntry* entries, size_t count, uint32_t stamp,
                       size_t* taken) {
    // One pass, as Fit decides: the flag bytes go before the records but their number is known
    // only at the end, so the records are gathered aside. Every record is written whole (id,
    // x, y, heading) and the cursor moves by its size, the next one overwriting what is unused.
    uint8_t flags[(MAX_ENTRIES + 3) / 4] = {};
    uint8_t records[MAX_ENTRIES * 16];
    size_t n = 0;
    size_t size = 0;
    while (n < count && n < MAX_ENTRIES) {
      const stNetFrameEntry& e = entries[n];
      const unsigned changed = e.m_Changed & (stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE);
      const size_t record = RecordSize(static_cast<uint8_t>(changed));
      if (n > 0 && OVERHEAD + (n + 1 + 3) / 4 + size + record > capacity) break;
      uint8_t* at = records + size;
      NetWriteU32(at, e.m_Id);
      NetWriteF32(at + 4, e.m_Position.x);
      NetWriteF32(at + 8, e.m_Position.y);
      NetWriteF32(at + 4 + 8 * (changed & stNetFrameEntry::POSITION), e.m_Angle);
      flags[n / 4] = static_cast<uint8_t>(flags[n / 4] | changed << (2 * (n % 4)));
      size += record;
      ++n;
    }
    *taken = n;
    const size_t flagBytes = (n + 3) / 4;
    const size_t block = flagBytes + size;
    const size_t total = OVERHEAD + block;
    if (out == nullptr || total > capacity) return 0;
    NetWriteU16(out, NETMSG_SERVER_FRAME);
    out[2] = static_cast<uint8_t>(n);
    NetWriteU16(out + 3, static_cast<uint16_t>(block));
    std::memcpy(out + 5, flags, flagBytes);
    std::memcpy(out + 5 + flagBytes, records, size);
    NetWriteU32(out + 5 + block, stamp);
    return static_cast<int32_t>(total);
  }

  // Decodes entity index of the block. False when the index is not below the entity count or
  // when the block ends before the entity's record does.
  bool ReadEntry(uint8_t index, stNetFrameEntry* entry) const {
    if (!entry || index >= m_Count) return false;
    const size_t flagBytes = (size_t(m_Count) + 3) / 4;
    const auto changedOf = [this](size_t j) -> uint8_t { return (m_Block[j / 4] >> (2 * (j % 4))) & 3; };
    if (flagBytes > m_BlockCount) return false;
    size_t at = flagBytes;
    for (size_t j = 0; j < index; ++j) at += RecordSize(changedOf(j));
    const uint8_t changed = changedOf(index);
    if (at + RecordSize(changed) > m_BlockCount) return false;
    entry->m_Changed = changed;
    entry->m_Id = NetReadU32(m_Block + at);
    at += 4;
    if (changed & stNetFrameEntry::POSITION) {
      entry->m_Position.x = NetReadF32(m_Block + at);
      entry->m_Position.y = NetReadF32(m_Block + at + 4);
      at += 8;
    }
    if (changed & stNetFrameEntry::ANGLE) entry->m_Angle = NetReadF32(m_Block + at);
    return true;
  }

  const uint8_t* GetBlock() const { return m_Block; }
  uint16_t GetBlockCount() const { return m_BlockCount; }
  uint8_t m_Count = 0;
  uint32_t m_Stamp = 0;

 private:
  // Bytes of the block of n entries: their flag bytes and records.
  template <class TEntry>
  static size_t BlockSize(const TEntry* entries, size_t n) {
    size_t size = (n + 3) / 4;
    for (size_t j = 0; j < n; ++j) size += RecordSize(entries[j].m_Changed);
    return size;
  }

  // Flag bytes, then the records, of n entries: BlockSize(entries, n) bytes.
  template <class TEntry>
  static void WriteBlock(uint8_t* block, const TEntry* entries, size_t n) {
    uint8_t* at = block + (n + 3) / 4;
    unsigned flags = 0;
    for (size_t j = 0; j < n; ++j) {
      const stNetFrameEntry& e = entries[j];
      const uint8_t changed = e.m_Changed & (stNetFrameEntry::POSITION | stNetFrameEntry::ANGLE);
      flags |= unsigned(changed) << (2 * (j % 4));
      if (j % 4 == 3 || j + 1 == n) {
        block[j / 4] = static_cast<uint8_t>(flags);
        flags = 0;
      }
      NetWriteU32(at, e.m_Id);
      at += 4;
      if (changed & stNetFrameEntry::POSITION) {
        NetWriteF32(at, e.m_Position.x);
        NetWriteF32(at + 4, e.m_Position.y);
        at += 8;
      }
      if (changed & stNetFrameEntry::ANGLE) {
        NetWriteF32(at, e.m_Angle);
        at += 4;
      }
    }
  }

  uint8_t* m_Block = nullptr;
  uint16_t m_BlockCount = 0;
};

// Kind 8, datagram.
template <class T>
class TNetReqEntity : public TNetMessage<T> {
 public:
  TNetReqEntity() {
    this->m_Id = NETMSG_REQ_ENTITY;
    this->m_Reliable = 0;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_EntityId, 4, 4);
    });
  }
  void SetEntityId(uint32_t id) { m_EntityId = id; }
  uint32_t m_EntityId = 0;
};

// Kind 9, datagram: the message is itself the key set it carries.
template <class T>
class TNetClientInput : public TNetMessage<T>, public CInputBuffer {
 public:
  TNetClientInput() {
    this->m_Id = NETMSG_CLIENT_INPUT;
    this->m_Reliable = 0;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(CInputBuffer::GetBytes(), CInputBuffer::BYTE_COUNT, 1);
    });
  }
};

// One score entry as it travels: 8 bytes.
struct stNetScoreEntry {
  uint32_t m_Id = 0;
  uint16_t m_Score = 0;
};

// Kind 10: 4 + 8 x entries bytes. The client's request carries no entries.
template <class T>
class TNetScoreInfo : public TNetMessage<T> {
 public:
  static constexpr size_t ENTRY_SIZE = 8;

  TNetScoreInfo() {
    this->m_Id = NETMSG_SCORE_INFO;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushArray(&m_Entries, ENTRY_SIZE, &m_EntryCount);
    });
  }
  // False, changing nothing, when the list is full (65535 entries).
  bool AddScore(uint32_t id, uint16_t score) {
    if (m_EntryCount == 65535) return false;
    uint8_t* block = new uint8_t[(size_t(m_EntryCount) + 1) * ENTRY_SIZE];
    if (m_EntryCount > 0) std::memcpy(block, m_Entries, size_t(m_EntryCount) * ENTRY_SIZE);
    uint8_t* last = block + size_t(m_EntryCount) * ENTRY_SIZE;
    NetWriteU32(last, id);
    NetWriteU16(last + 4, score);
    NetWriteU16(last + 6, 0);  // reserved
    const uint16_t count = static_cast<uint16_t>(m_EntryCount + 1);
    this->FreeArray(&m_Entries, &m_EntryCount);
    m_Entries = block;
    m_EntryCount = count;
    return true;
  }
  uint16_t GetEntryCount() const { return m_EntryCount; }
  stNetScoreEntry GetEntry(uint16_t index) const {
    stNetScoreEntry entry;
    if (index < m_EntryCount) {
      entry.m_Id = NetReadU32(m_Entries + size_t(index) * ENTRY_SIZE);
      entry.m_Score = NetReadU16(m_Entries + size_t(index) * ENTRY_SIZE + 4);
    }
    return entry;
  }

 private:
  uint8_t* m_Entries = nullptr;
  uint16_t m_EntryCount = 0;
};

// Kind 11.
template <class T>
class TNetMsgPort : public TNetMessage<T> {
 public:
  explicit TNetMsgPort(uint16_t port = 0) : m_Port(port) {
    this->m_Id = NETMSG_PORT;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_Port, 2, 2);
    });
  }
  uint16_t m_Port;
};

// Kind 12.
template <class T>
class TNetMsgPortAck : public TNetMessage<T> {
 public:
  TNetMsgPortAck() { this->m_Id = NETMSG_PORT_ACK; }
};

// Kind 13: 22 bytes plus the data's count.
template <class T>
class TNetEventInfo : public TNetMessage<T> {
 public:
  TNetEventInfo() {
    this->m_Id = NETMSG_EVENT_INFO;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_EventType, 2, 2);
      fields.PushFixed(&m_Position, sizeof(stPosition), 4);
      fields.PushFixed(&m_EntityKind, 4, 4);
      fields.PushFixed(&m_EntityId, 4, 4);
      fields.PushArray(&m_Data, 1, &m_DataCount);
    });
  }
  bool SetData(const void* data, size_t length) { return this->StoreArray(&m_Data, &m_DataCount, data, length, 1); }
  const uint8_t* GetData() const { return m_Data; }
  uint16_t GetDataCount() const { return m_DataCount; }
  uint16_t m_EventType = 0;
  stPosition m_Position;
  uint32_t m_EntityKind = 0;
  uint32_t m_EntityId = 0;

 private:
  uint8_t* m_Data = nullptr;
  uint16_t m_DataCount = 0;
};

// Kind 14.
template <class T>
class TNetEntityDeath : public TNetMessage<T> {
 public:
  TNetEntityDeath() {
    this->m_Id = NETMSG_ENTITY_DEATH;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_EntityId, 4, 4);
    });
  }
  uint32_t m_EntityId = 0;
};

// Kind 15.
template <class T>
class TNetEnergyUpdate : public TNetMessage<T> {
 public:
  TNetEnergyUpdate() {
    this->m_Id = NETMSG_ENERGY_UPDATE;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_Energy, 2, 2);
      fields.PushFixed(&m_Armor, 2, 2);
    });
  }
  uint16_t m_Energy = 0;
  uint16_t m_Armor = 0;
};

// Kind 16.
template <class T>
class TNetGameState : public TNetMessage<T> {
 public:
  TNetGameState() {
    this->m_Id = NETMSG_GAME_STATE;
    this->DescribeFields([this](CNetFieldTable& fields) {
      fields.PushFixed(&m_State, 2, 2);
    });
  }
  uint16_t m_State = 0;
};
