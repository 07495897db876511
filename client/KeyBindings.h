#pragma once
#include <cstddef>
#include <cstdint>

// One action of the key bindings: the canonical key the game logic reads for it and the
// global that names it in user_config.lua.
struct stKeyAction {
  uint8_t m_CanonicalKey;
  const char* m_Global;
};

constexpr size_t KEY_ACTION_COUNT = 14;
// In the file's order.
extern const stKeyAction g_KeyActions[KEY_ACTION_COUNT];

// Keys the client reads itself; they always stay bound to themselves.
constexpr uint8_t KEY_ESCAPE = 1;
constexpr uint8_t KEY_TAB = 15;
constexpr uint8_t KEY_SYSRQ = 183;
