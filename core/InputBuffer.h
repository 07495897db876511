#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A set of 256 keys (DirectInput scan codes) packed into 32 bytes: key k is bit (k % 8) of
// byte (k / 8), least significant bit first; a set bit means the key is held.
//
// Wire format: the 32 bytes as they stand are the whole body of the client input message,
// so the class has no virtual operations and no other member. Derived classes (the keyboard
// reader, the input message) add nothing to these bytes.
class CInputBuffer {
 public:
  static constexpr size_t KEY_COUNT = 256;
  static constexpr size_t BYTE_COUNT = KEY_COUNT / 8;

  CInputBuffer();
  ~CInputBuffer() = default;

  // Clears the set, then marks every key whose state byte is not 0.
  void SetFromKeyStates(const uint8_t (&keyStates)[KEY_COUNT]);
  void CopyFrom(const CInputBuffer& other);
  bool IsKeyDown(uint8_t key) const;

  // The packed bytes, for serialisation.
  const uint8_t* GetBytes() const { return m_Keys; }
  uint8_t* GetBytes() { return m_Keys; }

 protected:
  uint8_t m_Keys[BYTE_COUNT];
};

static_assert(sizeof(CInputBuffer) == 32, "CInputBuffer is a 32-byte wire format");
static_assert(!std::is_polymorphic_v<CInputBuffer>, "CInputBuffer must not carry a vtable");
static_assert(std::is_standard_layout_v<CInputBuffer>, "CInputBuffer must keep a plain layout");
static_assert(std::is_trivially_copyable_v<CInputBuffer>, "CInputBuffer is copied as raw bytes");
