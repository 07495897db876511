#pragma once

union SDL_Event;

// One window event as the platform layer delivers it. Game code hands it on (to the GUI dialog)
// without looking inside, so nothing outside platform/ depends on SDL's event layout.
class CWindowEvent {
 public:
  explicit CWindowEvent(const SDL_Event& native) : m_Native(native) {}
  const SDL_Event& GetNative() const { return m_Native; }

 private:
  const SDL_Event& m_Native;
};
