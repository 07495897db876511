#pragma once

// SIGINT and SIGTERM ask the program to end: the display's event pump reports the quit in
// every state, also while no window is open. SDL's own handlers are kept out, since they turn
// the signal into an event that nobody reads while video is down. A second signal ends the
// process at once (the default action), so a program blocked in a modal box can still be
// stopped. Call before SDL is started.
void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived.
bool WasQuitSignalled();
// Test seam: forget a signal that arrived.
void ClearQuitSignal();
