#pragma once
#include <cstdint>

#include "core/InputBuffer.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

// The client's keyboard. Each poll reads the physical keys (DirectInput scan codes), remaps
// them through the player's bindings and keeps the result as a 256-byte key state (for the
// states) and as the key set of its base (sent to the server by the local player's ship).
// Canonical keys are the codes the game logic reads; bindings[k] is the physical key that
// produces canonical key k.
class CDxInput : public CInputBuffer {
 public:
  static constexpr int32_t RESULT_OK = 0;
  static constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);

  // Default bindings, then user_config.lua of the working directory.
  CDxInput();
  virtual ~CDxInput();
  CDxInput(const CDxInput&) = delete;
  CDxInput& operator=(const CDxInput&) = delete;

  // Starts the input system.
  int32_t Init();
  // Binds the keyboard to the window, releasing a previous one first.
  int32_t CreateKeyboard(WindowHandle window);
  void ReleaseKeyboard();
  // One poll. A failed read releases the keyboard and reports every key up; the next poll
  // opens it again.
  int32_t Update();

  const uint8_t* GetKeyState() const { return m_KeyState; }
  // 1 on the one poll at which the physical key went down.
  uint8_t RawKeyDown(uint8_t key) const { return m_NewlyPressed[key]; }
  void RemapKeys();
  int32_t* GetBindings() { return m_Bindings; }
  void SetDefaultBindings();
  void LoadBindings(const char* file);
  void SaveBindings(const char* file);

  bool HasInputSystem() const { return m_Started; }
  bool HasKeyboard() const { return m_HasKeyboard; }

 private:
  CKeyboard m_Keyboard;
  bool m_Started = false;
  bool m_HasKeyboard = false;
  uint8_t m_KeyState[KEY_COUNT] = {};
  uint8_t m_RawState[KEY_COUNT] = {};
  int32_t m_Bindings[KEY_COUNT] = {};
  uint8_t m_NewlyPressed[KEY_COUNT] = {};
  uint8_t m_Released[KEY_COUNT] = {};
};
