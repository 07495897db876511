// user_config.lua, the player's key bindings.
//
// A Lua script that assigns fourteen globals, one per action; each value is the physical key
// (DirectInput scan code, 0 to 255) bound to the action. Written in one fixed form: the
// fourteen lines in the order of g_KeyActions, each "<global> = <decimal code>;" ended by
// CR LF. Read as any Lua that sets the globals; a value is truncated toward zero. The file is
// accepted only as a whole: every value a key code, and no physical key used twice among the
// fourteen, Esc and Tab. Otherwise a warning box and the default bindings.
#include "client/KeyBindings.h"

#include <cmath>
#include <cstdio>

#include "client/DxInput.h"
#include "core/LuaState.h"
#include "platform/sdl/MessageBox.h"

const stKeyAction g_KeyActions[KEY_ACTION_COUNT] = {
    {57, "Weapon_Primary"},       {56, "Weapon_Secondary"},      {29, "Weapon_Primary_Aux"},
    {42, "Weapon_Secondary_Aux"}, {16, "Support_1"},             {17, "Support_2"},
    {18, "Support_3"},            {72, "Movement_Forward"},      {80, "Movement_Reverse"},
    {82, "Movement_AfterBurner"}, {71, "Movement_Strafe_Left"},  {73, "Movement_Strafe_Right"},
    {75, "Movement_Turn_Left"},   {77, "Movement_Turn_Right"},
};

namespace {

constexpr int32_t kNotAKey = -1;

// The value as a key code, or kNotAKey when it lies outside 0 to 255 once truncated.
int32_t ToKeyCode(double value) {
  const double truncated = std::trunc(value);
  if (!(truncated >= 0.0 && truncated <= 255.0)) return kNotAKey;
  return static_cast<int32_t>(truncated);
}

}  // namespace

void CDxInput::LoadBindings(const char* file) {
  CLuaState lua;
  if (!lua.DoFile(file)) return;

  int32_t values[KEY_ACTION_COUNT];
  for (size_t i = 0; i < KEY_ACTION_COUNT; ++i) values[i] = ToKeyCode(lua.GetNumber(g_KeyActions[i].m_Global));

  m_Bindings[KEY_ESCAPE] = KEY_ESCAPE;
  m_Bindings[KEY_TAB] = KEY_TAB;

  bool used[KEY_COUNT] = {};
  used[KEY_ESCAPE] = true;
  used[KEY_TAB] = true;
  bool valid = true;
  for (int32_t value : values) {
    if (value == kNotAKey || used[value]) {
      valid = false;
      break;
    }
    used[value] = true;
  }

  if (!valid) {
    ShowMessageBox("Warning! Defaults Loaded.",
                   "There is something wrong with the file \"user_config.lua\".\nNow loading default values.",
                   MessageBoxIcon::Warning);
    SetDefaultBindings();
    return;
  }
  for (size_t i = 0; i < KEY_ACTION_COUNT; ++i) m_Bindings[g_KeyActions[i].m_CanonicalKey] = values[i];
}

void CDxInput::SaveBindings(const char* file) {
  std::FILE* out = std::fopen(file, "wb");
  if (out == nullptr) return;
  for (const stKeyAction& action : g_KeyActions)
    std::fprintf(out, "%s = %d;\r\n", action.m_Global, static_cast<int>(m_Bindings[action.m_CanonicalKey]));
  std::fclose(out);
}
