#pragma once
#include <cstdint>
#include <memory>

#include "core/Position.h"

// Something that happened in the game (a wall hit, damage, a death, a placement, ...).
// The event owns its data block: copies never share it, and copying onto itself is a no-op.
class stGameEvent {
 public:
  static constexpr uint32_t DEFAULT_B = 22;

  stGameEvent() = default;
  // The position is copied when given; otherwise it stays (0, 0).
  stGameEvent(uint16_t type, uint32_t a, uint32_t b, const stPosition* position = nullptr);
  stGameEvent(const stGameEvent& other);
  stGameEvent& operator=(const stGameEvent& other);
  ~stGameEvent() = default;

  // Stores a copy of the bytes; a null pointer or a length of 0 leaves the current block alone.
  // The source may lie inside this event's own block.
  void SetData(const void* data, uint32_t length);
  // Makes target an exact copy of this event: its old block is freed, it gets a copy of this
  // event's block or none when this event has none.
  void CopyTo(stGameEvent& target) const;

  uint16_t GetType() const { return m_Type; }
  uint32_t GetA() const { return m_A; }
  uint32_t GetB() const { return m_B; }
  const stPosition& GetPosition() const { return m_Position; }
  const uint8_t* GetData() const { return m_Data.get(); }
  uint32_t GetDataLength() const { return m_DataLength; }

 private:
  uint16_t m_Type = 0;
  uint32_t m_A = 0;
  uint32_t m_B = DEFAULT_B;
  stPosition m_Position;
  std::unique_ptr<uint8_t[]> m_Data;
  uint32_t m_DataLength = 0;  // 0 exactly when m_Data is null
};
