/*
 * Remembers SIGINT or SIGTERM in one flag that callers poll; the handler only sets it, since a
 * signal handler may do little more safely.
 */
#include "platform/sdl/QuitSignals.h"

#include <SDL.h>

#include <csignal>

#include "platform/Signals.h"

namespace {
volatile std::sig_atomic_t g_QuitSignalled = 0;

void OnQuitSignal(int) { g_QuitSignalled = 1; }
}  // namespace

void InstallQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallSignalHandler(SIGINT, OnQuitSignal, SA_RESETHAND);
  InstallSignalHandler(SIGTERM, OnQuitSignal, SA_RESETHAND);
}

bool WasQuitSignalled() { return g_QuitSignalled != 0; }

void ClearQuitSignal() { g_QuitSignalled = 0; }
