/*
 * Gives events value semantics: the copy constructor and assignment both go through CopyTo, which
 * duplicates the data block through SetData.
 */
#include "core/GameEvent.h"

#include <cstring>

stGameEvent::stGameEvent(uint16_t type, uint32_t a, uint32_t b, const stPosition* position)
    : m_Type(type), m_A(a), m_B(b) {
  if (position) m_Position = *position;
}

stGameEvent::stGameEvent(const stGameEvent& other) { other.CopyTo(*this); }

stGameEvent& stGameEvent::operator=(const stGameEvent& other) {
  other.CopyTo(*this);
  return *this;
}

void stGameEvent::SetData(const void* data, uint32_t length) {
  if (!data || length == 0) return;
  // Copy before releasing the old block: the source may be part of it.
  std::unique_ptr<uint8_t[]> block(new uint8_t[length]);
  std::memcpy(block.get(), data, length);
  m_Data = std::move(block);
  m_DataLength = length;
}

void stGameEvent::CopyTo(stGameEvent& target) const {
  if (&target == this) return;
  target.m_Type = m_Type;
  target.m_A = m_A;
  target.m_B = m_B;
  target.m_Position = m_Position;
  // SetData ignores an empty source, so without this reset a target would keep its old block when
  // this event has none.
  target.m_Data.reset();
  target.m_DataLength = 0;
  target.SetData(m_Data.get(), m_DataLength);
}
