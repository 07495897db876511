/*
 * Installs a handler for a signal through sigaction, replacing whatever handler it had before.
 */
#include "platform/Signals.h"

#include <csignal>

void InstallSignalHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}
