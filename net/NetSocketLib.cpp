/*
 * Passes start-up to the platform layer and turns its last error code into one of two log lines.
 */
#include "net/NetSocketLib.h"

#include "platform/Log.h"
#include "platform/net/Socket.h"

bool CNetSocketLib::Startup() { return NetStartup(); }

void CNetSocketLib::ReportError() {
  const int error = NetLastError();
  if (error == NET_ERROR_NOT_INITIALISED)
    LogPrint("Socket library not initialized!\n");
  else
    LogPrint("Socket error, code: %d\n", error);
}
