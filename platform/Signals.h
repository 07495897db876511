#pragma once

// Runs handler when the signal arrives, with nothing else blocked meanwhile; flags are
// sigaction's (SA_RESETHAND, say). The handler may only do what is safe in a signal handler.
void InstallSignalHandler(int signal, void (*handler)(int), int flags = 0);
