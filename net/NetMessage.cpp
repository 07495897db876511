/*
 * Turns messages into wire bytes and back by walking a table of member offsets that a class
 * registers once for all its objects. SerializeFields writes the id and hands each entry to
 * WriteField; Decode hands the entries in the same order to ReadField, so both ends must register
 * identical fields. Counted arrays are heap blocks owned by the message: storing or reading one
 * replaces the old block.
 */
#include "net/NetMessage.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/Log.h"

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "floats travel as IEEE 754 single precision");

namespace {

// Copies a fixed field between its member and the wire, turning each scalar of the given
// width around on a big-endian host.
void CopyLittleEndian(uint8_t* to, const uint8_t* from, uint32_t size, uint8_t unit) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, from, size);
  } else {
    // A unit of 0 would keep the loop below from ever advancing.
    if (unit < 1) unit = 1;
    // Two floats, size 8 and unit 4, have bytes 0 to 3 reversed among themselves, then 4 to 7.
    for (uint32_t at = 0; at + unit <= size; at += unit)
      for (uint32_t i = 0; i < unit; ++i) to[at + i] = from[at + unit - 1 - i];
  }
}

bool g_ReferenceEncoding = false;

}  // namespace

void NetUseReferenceEncoding(bool on) { g_ReferenceEncoding = on; }

bool NetUsesReferenceEncoding() { return g_ReferenceEncoding; }

void CNetEncodedMessage::Use(const uint8_t* bytes, int32_t length, bool reliable) {
  m_Bytes = bytes;
  m_Length = bytes != nullptr && length > 0 ? length : 0;
  m_Id = m_Length >= 2 ? NetReadU16(bytes) : 0;
  m_Reliable = reliable ? 1 : 0;
}

int32_t CNetEncodedMessage::Serialize(uint8_t* output, int32_t capacity) const {
  if (output == nullptr || m_Length < 2 || m_Length > capacity) {
    LogPrint("Unable to send packet, buffer size exceeded!\n");
    return 0;
  }
  std::memcpy(output, m_Bytes, static_cast<size_t>(m_Length));
  return m_Length;
}

INetMessage::~INetMessage() {
  if (m_Fields == nullptr) return;
  for (const stNetField& field : m_Fields->GetFields())
    if (field.IsArray()) FreeArray(ArrayOf(field), CountOf(field));
}

void INetMessage::SetOrigin(stNetClient* peer, CNetLib* owner, const stNetAddress& sender, bool byDatagram) {
  m_Peer = peer;
  m_Owner = owner;
  m_Sender = sender;
  m_ByDatagram = byDatagram;
}

// m_Base is set only while the describe callback runs, so the Push calls work nowhere else.
uint32_t CNetFieldTable::OffsetOf(const void* member) const {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(member) - m_Base);
}

void CNetFieldTable::PushFixed(const void* data, uint32_t size, uint8_t unit) {
  m_Fields.push_back(stNetField{OffsetOf(data), size, stNetField::NO_COUNT, unit, false});
}

void CNetFieldTable::PushArray(uint8_t* const* data, uint32_t elementSize, const uint16_t* count) {
  // Unit 1 because blocks are copied raw: elements wider than a byte must already be stored
  // little-endian.
  m_Fields.push_back(stNetField{OffsetOf(data), elementSize, OffsetOf(count), 1, false});
}

void CNetFieldTable::PushString(uint8_t* const* data, const uint16_t* count) {
  m_Fields.push_back(stNetField{OffsetOf(data), 1, OffsetOf(count), 1, true});
}

bool INetMessage::StoreArray(uint8_t** data, uint16_t* count, const void* source, size_t elements,
                             size_t elementSize) {
  if (elements > std::numeric_limits<uint16_t>::max()) return false;
  uint8_t* block = nullptr;
  if (elements > 0) {
    block = new uint8_t[elements * elementSize];
    std::memcpy(block, source, elements * elementSize);
  }
  // The old block goes only after the copy is made, so source may lie inside it and a throwing
  // allocation leaves the field intact.
  FreeArray(data, count);
  *data = block;
  *count = static_cast<uint16_t>(elements);
  return true;
}

bool INetMessage::StoreString(uint8_t** data, uint16_t* count, const char* text) {
  if (!text) {
    FreeArray(data, count);
    return true;
  }
  // The NUL is counted, so "ab" is stored with count 3 and "" with count 1, while null gives count
  // 0.
  return StoreArray(data, count, text, std::strlen(text) + 1, 1);
}

void INetMessage::FreeArray(uint8_t** data, uint16_t* count) {
  delete[] *data;
  *data = nullptr;
  *count = 0;
}

int32_t INetMessage::WriteField(uint8_t* output, int32_t capacity, const stNetField& field) const {
  if (field.IsArray()) {
    uint16_t count = 0;
    std::memcpy(&count, MemberAt(field.m_CountOffset), sizeof(count));
    const int64_t bytes = int64_t(count) * field.m_Size;
    const int64_t need = bytes + 2;
    if (need > capacity) return 0;
    NetWriteU16(output, count);
    const uint8_t* block = nullptr;
    std::memcpy(&block, MemberAt(field.m_Offset), sizeof(block));
    if (bytes > 0 && block) std::memcpy(output + 2, block, static_cast<size_t>(bytes));
    return static_cast<int32_t>(need);
  }
  if (int64_t(field.m_Size) > capacity) return 0;
  CopyLittleEndian(output, MemberAt(field.m_Offset), field.m_Size, field.m_Unit);
  // SerializeFields takes 0 for failure, so a fixed field must be at least one byte wide.
  return static_cast<int32_t>(field.m_Size);
}

// The whole field must be present before the member changes. A string of count 3 has its
// characters at input[2] to input[4], so input[1 + count] is the one that must be NUL.
INetMessage::eDecode INetMessage::ReadField(const uint8_t* input, int32_t length, int32_t limit,
                                            const stNetField& field, int32_t* read) {
  // Short input is Incomplete while the limit leaves room for the rest, Corrupt otherwise.
  const auto shortBy = [limit](int64_t need) { return need > limit ? eDecode::Corrupt : eDecode::Incomplete; };
  if (!field.IsArray()) {
    if (int64_t(field.m_Size) > length) return shortBy(field.m_Size);
    CopyLittleEndian(MemberAt(field.m_Offset), input, field.m_Size, field.m_Unit);
    *read = static_cast<int32_t>(field.m_Size);
    return eDecode::Complete;
  }
  if (length < 2) return shortBy(2);
  const uint16_t count = NetReadU16(input);
  const int64_t bytes = int64_t(count) * field.m_Size;
  const int64_t need = bytes + 2;
  // Three 8-byte entries need 26 bytes: with 10 present the result is Incomplete under a limit of
  // 1022, but Corrupt under a limit of 20.
  if (need > length) return shortBy(need);
  // A string must end with its NUL inside its count, or readers would run past the block.
  if (field.m_IsString && count > 0 && input[1 + count] != 0) return eDecode::Corrupt;
  uint8_t** data = ArrayOf(field);
  FreeArray(data, CountOf(field));
  if (count > 0) {
    *data = new uint8_t[static_cast<size_t>(bytes)];
    std::memcpy(*data, input + 2, static_cast<size_t>(bytes));
  }
  *CountOf(field) = count;
  *read = static_cast<int32_t>(need);
  return eDecode::Complete;
}

int32_t INetMessage::SerializeFields(uint8_t* output, int32_t capacity) const {
  if (!output || capacity < 2) {
    LogPrint("Unable to send packet, buffer size exceeded!\n");
    return 0;
  }
  NetWriteU16(output, m_Id);
  int32_t at = 2;
  if (m_Fields == nullptr) return at;
  for (const stNetField& field : m_Fields->GetFields()) {
    const int32_t n = WriteField(output + at, capacity - at, field);
    if (n == 0) {
      LogPrint("Unable to send packet, buffer size exceeded!\n");
      return 0;
    }
    at += n;
  }
  return at;
}

INetMessage::eDecode INetMessage::Decode(const uint8_t* input, int32_t length, int32_t limit, int32_t* consumed) {
  if (length < 0) length = 0;
  // A limit below length would let ReadField call a field Corrupt by a bound the input already
  // exceeds.
  if (limit < length) limit = length;
  int32_t at = 0;
  if (m_Fields != nullptr) {
    for (const stNetField& field : m_Fields->GetFields()) {
      int32_t n = 0;
      const eDecode result = ReadField(input + at, length - at, limit - at, field, &n);
      // Fields read so far keep their new values and *consumed stays unwritten. A retry with more
      // bytes must pass the input from the first field again, as at restarts at 0.
      if (result != eDecode::Complete) return result;
      at += n;
    }
  }
  *consumed = at;
  return eDecode::Complete;
}

int32_t INetMessage::UnserializeFields(const uint8_t* input, int32_t length) {
  int32_t consumed = 0;
  // Passing length as the limit says no more bytes will come, so short input is Corrupt. Bytes
  // left after the last field are no error; the returned count shows where they start.
  if (Decode(input, length, length, &consumed) != eDecode::Complete) {
    LogPrint("Corrupted packet found!\n");
    // 0 is a valid result for a message without fields, hence a negative value for failure.
    return -1;
  }
  return consumed;
}
