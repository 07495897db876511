/*
 * Packs key states into bits and answers lookups; a uint8_t key cannot index past the 32 bytes.
 */
#include "core/InputBuffer.h"

#include <cstring>

CInputBuffer::CInputBuffer() { std::memset(m_Keys, 0, sizeof(m_Keys)); }

void CInputBuffer::SetFromKeyStates(const uint8_t (&keyStates)[KEY_COUNT]) {
  std::memset(m_Keys, 0, sizeof(m_Keys));
  for (size_t k = 0; k < KEY_COUNT; ++k) {
    // Key 30 sets bit 6 of byte 3, mask 0x40.
    if (keyStates[k] != 0) m_Keys[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
}

void CInputBuffer::CopyFrom(const CInputBuffer& other) { std::memcpy(m_Keys, other.m_Keys, sizeof(m_Keys)); }

bool CInputBuffer::IsKeyDown(uint8_t key) const { return (m_Keys[key / 8] >> (key % 8)) & 1u; }
