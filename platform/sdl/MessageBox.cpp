#include "platform/sdl/MessageBox.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/sdl/Display.h"

namespace {
MessageBoxSink g_Sink;

// A box can be shown only when there is a desktop to show it on.
bool HasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return !IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  if (IsHeadlessVideoDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}
}  // namespace

void SetMessageBoxSink(MessageBoxSink sink) { g_Sink = std::move(sink); }

void ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon) {
  const char* c = caption != nullptr ? caption : "";
  const char* t = text != nullptr ? text : "";
  if (g_Sink) {
    g_Sink(c, t, icon);
    return;
  }
  Uint32 flags = icon == MessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                 : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
  if (HasDisplay()) {
    // Owned by the game's window, so a full-screen window does not hide it.
    if (SDL_ShowSimpleMessageBox(flags, c, t, GetDisplay().GetWindow()) == 0) return;
    if (ShowMessageBoxInWindow(c, t, icon)) return;
  }
  LogPrint("%s\n%s\n", c, t);
}
