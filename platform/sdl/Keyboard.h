#pragma once
#include <cstdint>
#include <vector>

struct SDL_Window;

// Key codes in game code are DirectInput scan codes (0 to 255). SDL scancodes are positional,
// so bindings survive keyboard layouts. The numeric keypad has its own codes, distinct from the
// arrows and the editing keys; Print Screen is 183.
constexpr int KEY_COUNT = 256;
constexpr uint8_t KEY_DOWN = 0x80;  // bit 7 of a held key's state byte

// DirectInput code of an SDL scancode; 0 when the key has none.
uint8_t DirectInputKeyFromScancode(int sdlScancode);
// The SDL scancode of a DirectInput code; 0 (SDL_SCANCODE_UNKNOWN) when none.
int ScancodeFromDirectInputKey(uint8_t key);

// The keyboard of one window, polled (not event driven).
class CKeyboard {
 public:
  CKeyboard() = default;
  ~CKeyboard();
  CKeyboard(const CKeyboard&) = delete;
  CKeyboard& operator=(const CKeyboard&) = delete;

  bool Init();                       // the event system; false with a diagnostic
  bool Create(SDL_Window* window);   // binds the window; false without Init or window
  void Release();                    // unbinds the window
  bool HasWindow() const { return m_Window != nullptr; }

  // Pumps the window events itself, then fills state[code] with KEY_DOWN for every held key and
  // 0 for the others. False, with every byte 0, when the keyboard is not available: not created,
  // or the window lacks keyboard focus.
  bool Read(uint8_t state[KEY_COUNT]);

 private:
  bool m_Started = false;
  SDL_Window* m_Window = nullptr;
};

// Test seam: while set, Read reports these SDL scancodes as held (and the focus as given)
// instead of asking SDL.
void SetFakeKeyboard(bool focused, std::vector<int> heldScancodes);
void UseRealKeyboard();
