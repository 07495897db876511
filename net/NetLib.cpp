/*
 * Brings a side up, running OnStartup only if Startup succeeded.
 */
#include "net/NetLib.h"

bool CNetLib::Init() { return Startup() && OnStartup(); }
