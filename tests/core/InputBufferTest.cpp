/*
 * Checks the packing of one state byte per key into one bit per key. SetFromKeyStates rebuilds the
 * packed bytes, GetBytes gives access to them for reading and writing, IsKeyDown looks up a single
 * bit, and CopyFrom carries the packed form to another buffer. The raw bytes are compared as well
 * as the lookups, so a layout change fails here even when packing and lookup still agree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/InputBuffer.h"

namespace {

TEST(InputBuffer, StartsWithEveryKeyReleased) {
  CInputBuffer keys;
  for (size_t i = 0; i < CInputBuffer::BYTE_COUNT; ++i) EXPECT_EQ(keys.GetBytes()[i], 0) << i;
  for (unsigned k = 0; k < CInputBuffer::KEY_COUNT; ++k) EXPECT_FALSE(keys.IsKeyDown(static_cast<uint8_t>(k))) << k;
}

// Each single held key lands on exactly one bit: byte k / 8, bit k % 8, least significant first.
struct stPackCase {
  uint8_t key;
  uint8_t state;
  size_t byte;
  uint8_t value;
};

TEST(InputBuffer, PacksEachKeyIntoItsBit) {
  // States 1, 0x80 and 0xFF count as held alike. Key 57 gives byte 57 / 8 = 7 and bit 57 % 8 = 1,
  // so value 0x02.
  const stPackCase cases[] = {
      {0, 1, 0, 0x01},   {7, 0xFF, 0, 0x80}, {8, 0x80, 1, 0x01},   {56, 0x80, 7, 0x01},
      {57, 0x80, 7, 0x02}, {72, 0x01, 9, 0x01}, {255, 0x80, 31, 0x80},
  };
  for (const stPackCase& c : cases) {
    uint8_t states[CInputBuffer::KEY_COUNT] = {};
    states[c.key] = c.state;
    CInputBuffer keys;
    keys.SetFromKeyStates(states);
    for (size_t i = 0; i < CInputBuffer::BYTE_COUNT; ++i)
      EXPECT_EQ(keys.GetBytes()[i], i == c.byte ? c.value : 0) << "key " << int(c.key) << " byte " << i;
    for (unsigned k = 0; k < CInputBuffer::KEY_COUNT; ++k)
      EXPECT_EQ(keys.IsKeyDown(static_cast<uint8_t>(k)), k == c.key) << "key " << int(c.key) << " probe " << k;
  }
}

TEST(InputBuffer, SetFromKeyStatesClearsKeysNoLongerHeld) {
  uint8_t states[CInputBuffer::KEY_COUNT];
  std::memset(states, 0x80, sizeof(states));
  CInputBuffer keys;
  keys.SetFromKeyStates(states);
  for (size_t i = 0; i < CInputBuffer::BYTE_COUNT; ++i) EXPECT_EQ(keys.GetBytes()[i], 0xFF) << i;

  std::memset(states, 0, sizeof(states));
  states[57] = 0x80;
  states[29] = 0x80;
  keys.SetFromKeyStates(states);
  EXPECT_TRUE(keys.IsKeyDown(57));
  EXPECT_TRUE(keys.IsKeyDown(29));
  EXPECT_FALSE(keys.IsKeyDown(56));
  // Key 29 is byte 3, bit 5, hence 0x20.
  EXPECT_EQ(keys.GetBytes()[3], 0x20);
  EXPECT_EQ(keys.GetBytes()[7], 0x02);
}

TEST(InputBuffer, CopyFromTakesAllBytes) {
  CInputBuffer source;
  for (size_t i = 0; i < CInputBuffer::BYTE_COUNT; ++i) source.GetBytes()[i] = static_cast<uint8_t>(i * 7 + 1);
  CInputBuffer target;
  uint8_t states[CInputBuffer::KEY_COUNT] = {};
  // Bit 0 of byte 25 is set here but clear in the source (25 * 7 + 1 = 0xB0), so a copy that
  // merged bits would leave 0xB1.
  states[200] = 1;
  target.SetFromKeyStates(states);
  target.CopyFrom(source);
  EXPECT_EQ(std::memcmp(target.GetBytes(), source.GetBytes(), CInputBuffer::BYTE_COUNT), 0);
}

}  // namespace
