/*
 * Turns each keyboard poll into raw key states, one-poll press marks and a remapped state that
 * also fills the base's key set. Init has to succeed before CreateKeyboard can, and Update retries
 * whichever of the two is missing.
 */
#include "client/DxInput.h"

#include <cstring>

#include "client/ClientGlobals.h"
#include "client/GameView.h"

CDxInput::CDxInput() {
  SetDefaultBindings();
  // Every key starts as up, so one already held at the first successful read counts as newly
  // pressed.
  std::memset(m_Released, 1, sizeof(m_Released));
  LoadBindings("user_config.lua");
}

CDxInput::~CDxInput() { ReleaseKeyboard(); }

int32_t CDxInput::Init() {
  m_Started = m_Keyboard.Init();
  return m_Started ? RESULT_OK : E_FAIL;
}

int32_t CDxInput::CreateKeyboard(WindowHandle window) {
  if (!m_Started) return E_FAIL;
  if (m_HasKeyboard) ReleaseKeyboard();
  m_HasKeyboard = m_Keyboard.Create(window);
  return m_HasKeyboard ? RESULT_OK : E_FAIL;
}

void CDxInput::ReleaseKeyboard() {
  if (m_HasKeyboard) m_Keyboard.Release();
  m_HasKeyboard = false;
}

int32_t CDxInput::Update() {
  std::memset(m_RawState, 0, sizeof(m_RawState));
  enum class eRetry { None, Keyboard, InputSystem } retry = eRetry::None;
  int32_t result = RESULT_OK;
  if (m_Started && m_HasKeyboard) {
    if (!m_Keyboard.Read(m_RawState)) {
      ReleaseKeyboard();
      std::memset(m_RawState, 0, sizeof(m_RawState));
      result = E_FAIL;
    }
  } else {
    // Only noted here and done after the key arrays are updated: this poll reports every key up,
    // and a reopened keyboard is first read on the next.
    retry = m_Started ? eRetry::Keyboard : eRetry::InputSystem;
  }

  for (size_t k = 0; k < KEY_COUNT; ++k) {
    if (m_RawState[k] & KEY_DOWN) {
      // Polls of down, down, up, down give 1, 0, 0, 1.
      m_NewlyPressed[k] = m_Released[k];
      m_Released[k] = 0;
    } else {
      m_NewlyPressed[k] = 0;
      m_Released[k] = 1;
    }
  }
  RemapKeys();
  SetFromKeyStates(m_KeyState);

  if (retry == eRetry::Keyboard)
    result = CreateKeyboard(g_pGameView != nullptr ? g_pGameView->GetWindow() : nullptr);
  else if (retry == eRetry::InputSystem)
    result = Init();
  return result;
}

void CDxInput::RemapKeys() {
  for (size_t k = 0; k < KEY_COUNT; ++k) {
    const int32_t physical = m_Bindings[k];
    // A binding outside the array leaves its canonical key up.
    m_KeyState[k] = (physical >= 0 && static_cast<size_t>(physical) < KEY_COUNT) ? m_RawState[physical] : 0;
  }
}

void CDxInput::SetDefaultBindings() {
  for (size_t k = 0; k < KEY_COUNT; ++k) m_Bindings[k] = k;
}
