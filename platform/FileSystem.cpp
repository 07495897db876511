/*
 * Changes the working directory through chdir and logs the path when that fails.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/Log.h"

bool ChangeDirectory(const char* path) {
  // A null path fails here without reaching chdir.
  if (path == nullptr || chdir(path) != 0) {
    LogPrint("Unable to change directory to %s: %s\n", path ? path : "(null)", std::strerror(errno));
    return false;
  }
  return true;
}
