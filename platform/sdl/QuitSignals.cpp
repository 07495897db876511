#include "platform/sdl/QuitSignals.h"

#include <SDL.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t g_QuitSignalled = 0;

void OnQuitSignal(int) { g_QuitSignalled = 1; }
}  // namespace

void InstallQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool WasQuitSignalled() { return g_QuitSignalled != 0; }

void ClearQuitSignal() { g_QuitSignalled = 0; }
