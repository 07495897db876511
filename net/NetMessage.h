#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/net/NetAddress.h"

class CNetLib;
struct stNetClient;

// Wire form of every message: the u16 id, then each registered field in registration order,
// back to back, with no length prefix, padding or checksum. All integers are little-endian
// whatever the host; floats travel as IEEE 754 single-precision bit patterns.
//   fixed field:   its bytes (made of little-endian scalars of 1, 2 or 4 bytes)
//   counted array: u16 element count, then count x element-size bytes
//   string:        a counted array of characters whose count includes the terminating NUL;
//                  an absent string is the count 0 alone and reads as ""
// A message has no length of its own: the reader learns where it ends by reading its fields.

class INetMessage;

// One field descriptor. Members are found by their offset from the message's INetMessage
// part, so one table serves every object of a class.
struct stNetField {
  static constexpr uint32_t NO_COUNT = 0xFFFFFFFFu;
  uint32_t m_Offset = 0;             // fixed: the member's bytes; counted array: the member holding the block (uint8_t*)
  uint32_t m_Size = 0;               // fixed: width in bytes; counted array: width of one element
  uint32_t m_CountOffset = NO_COUNT;  // counted array: the member holding the element count (uint16_t)
  uint8_t m_Unit = 1;                // fixed: width of the little-endian scalars the field is made of
  bool m_IsString = false;           // counted array of characters that must end with its NUL
  bool IsArray() const { return m_CountOffset != NO_COUNT; }
};

// The fields of one message class in wire order, registered once from the class's first
// object (INetMessage::DescribeFields) and shared by all its objects.
class CNetFieldTable {
 public:
  template <class TDescribe>
  CNetFieldTable(const INetMessage* first, TDescribe describe) : m_Base(reinterpret_cast<const uint8_t*>(first)) {
    describe(*this);
    m_Base = nullptr;
  }
  CNetFieldTable(const CNetFieldTable&) = delete;
  CNetFieldTable& operator=(const CNetFieldTable&) = delete;

  // The members of the object the table is being built from, in wire order.
  void PushFixed(const void* data, uint32_t size, uint8_t unit);
  void PushArray(uint8_t* const* data, uint32_t elementSize, const uint16_t* count);
  void PushString(uint8_t* const* data, const uint16_t* count);

  const std::vector<stNetField>& GetFields() const { return m_Fields; }

 private:
  uint32_t OffsetOf(const void* member) const;

  const uint8_t* m_Base;
  std::vector<stNetField> m_Fields;
};

class INetMessage {
 public:
  // Largest serialised message: NetLib's send space, and its read size.
  static constexpr int32_t MAX_PACKET_SIZE = 1024;

  // Outcome of reading a message's fields from the bytes after its id.
  enum class eDecode {
    Complete,    // every field read
    Incomplete,  // the bytes end inside a field that more bytes (within the limit) could complete
    Corrupt,     // no continuation can make this a valid message
  };

  INetMessage() = default;
  virtual ~INetMessage();
  INetMessage(const INetMessage&) = delete;
  INetMessage& operator=(const INetMessage&) = delete;

  // The receive handler.
  virtual void Process() {}
  // A fresh, default-constructed object of the final class, owned by the caller.
  virtual INetMessage* Clone() const = 0;
  // Reads the fields from the bytes after the id: bytes consumed, or -1 with
  // "Corrupted packet found!\n" printed.
  virtual int32_t Unserialize(const uint8_t* input, int32_t length) = 0;
  // Writes id and fields: bytes written, or 0 with "Unable to send packet, buffer size
  // exceeded!\n" printed when they do not fit the capacity.
  virtual int32_t Serialize(uint8_t* output, int32_t capacity) const = 0;

  // Unserialize without printing, for readers that learn the message's end as they go.
  // limit is the most bytes the message could ever span after its id (at least length).
  eDecode Decode(const uint8_t* input, int32_t length, int32_t limit, int32_t* consumed);

  uint16_t GetId() const { return m_Id; }
  bool IsReliable() const { return m_Reliable != 0; }
  uint32_t GetPeerId() const { return m_PeerId; }
  void SetPeerId(uint32_t id) { m_PeerId = id; }
  stNetClient* GetPeer() const { return m_Peer; }
  CNetLib* GetOwner() const { return m_Owner; }
  // Source of a message read from a datagram socket; meaningless otherwise.
  const stNetAddress& GetSender() const { return m_Sender; }
  bool CameByDatagram() const { return m_ByDatagram; }
  // Set by the dispatcher on a received message.
  void SetOrigin(stNetClient* peer, CNetLib* owner, const stNetAddress& sender, bool byDatagram);

 protected:
  // Called by a constructor: the class's fields, registered by describe(table) from the
  // first object constructed (a closure type is unique to its constructor, so each class
  // gets a table of its own), then shared, so constructing a message allocates nothing.
  template <class TDescribe>
  void DescribeFields(TDescribe describe) {
    static const CNetFieldTable table(this, describe);
    m_Fields = &table;
  }

  // Replaces a counted array by a copy of elements x elementSize bytes (nothing for 0).
  // False, leaving it unchanged, when the count does not fit a u16.
  static bool StoreArray(uint8_t** data, uint16_t* count, const void* source, size_t elements, size_t elementSize);
  // Replaces a string by a copy of text with its NUL; null makes it absent. False, leaving it
  // unchanged, when the count (length + 1) does not fit a u16.
  static bool StoreString(uint8_t** data, uint16_t* count, const char* text);
  static void FreeArray(uint8_t** data, uint16_t* count);
  static const char* AsString(const uint8_t* data) { return data ? reinterpret_cast<const char*>(data) : ""; }

  int32_t WriteField(uint8_t* output, int32_t capacity, const stNetField& field) const;
  eDecode ReadField(const uint8_t* input, int32_t length, int32_t limit, const stNetField& field, int32_t* read);

  // The one codec behind Serialize and Unserialize of every message class.
  int32_t SerializeFields(uint8_t* output, int32_t capacity) const;
  int32_t UnserializeFields(const uint8_t* input, int32_t length);

  uint16_t m_Id = 0;
  uint32_t m_PeerId = 0;
  stNetClient* m_Peer = nullptr;
  CNetLib* m_Owner = nullptr;
  uint8_t m_Reliable = 1;
  stNetAddress m_Sender;
  bool m_ByDatagram = false;

 private:
  uint8_t* MemberAt(uint32_t offset) { return reinterpret_cast<uint8_t*>(this) + offset; }
  const uint8_t* MemberAt(uint32_t offset) const { return reinterpret_cast<const uint8_t*>(this) + offset; }
  uint8_t** ArrayOf(const stNetField& field) { return reinterpret_cast<uint8_t**>(MemberAt(field.m_Offset)); }
  uint16_t* CountOf(const stNetField& field) { return reinterpret_cast<uint16_t*>(MemberAt(field.m_CountOffset)); }

  const CNetFieldTable* m_Fields = nullptr;  // null: no fields
};

// Every message class derives from this template over its final class.
template <class T>
class TNetMessage : public INetMessage {
 public:
  INetMessage* Clone() const override { return new T(); }
  int32_t Unserialize(const uint8_t* input, int32_t length) override { return UnserializeFields(input, length); }
  int32_t Serialize(uint8_t* output, int32_t capacity) const override { return SerializeFields(output, capacity); }
};

// The final class of messages that are only ever sent.
class CNetMsgNone : public TNetMessage<CNetMsgNone> {
 public:
  CNetMsgNone() { m_Id = 0; }
};

// A message in its wire form already: bytes encoded once and sent as they are, to one peer or
// to many. The bytes stay the caller's and must outlive the sends; their first two are the id.
// Never registered: what arrives is decoded by the kind's own class.
class CNetEncodedMessage final : public INetMessage {
 public:
  CNetEncodedMessage() = default;
  CNetEncodedMessage(const uint8_t* bytes, int32_t length, bool reliable) { Use(bytes, length, reliable); }
  void Use(const uint8_t* bytes, int32_t length, bool reliable);

  INetMessage* Clone() const override { return new CNetEncodedMessage(); }
  int32_t Unserialize(const uint8_t*, int32_t) override { return -1; }
  // A copy of the bytes, or 0 with "Unable to send packet, buffer size exceeded!\n" printed
  // when they do not fit the capacity (or there are none).
  int32_t Serialize(uint8_t* output, int32_t capacity) const override;

 private:
  const uint8_t* m_Bytes = nullptr;
  int32_t m_Length = 0;
};

// Senders that encode shared bytes once and send them to many peers can instead build one
// message per peer and let the field codec write it: the reference their bytes must equal.
void NetUseReferenceEncoding(bool on);
bool NetUsesReferenceEncoding();

// Little-endian scalar access for code that reads or builds blocks by hand.
inline uint16_t NetReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t NetReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline float NetReadF32(const uint8_t* p) { return std::bit_cast<float>(NetReadU32(p)); }
inline void NetWriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void NetWriteU32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof(v));
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}
inline void NetWriteF32(uint8_t* p, float v) { NetWriteU32(p, std::bit_cast<uint32_t>(v)); }
