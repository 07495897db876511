/*
 * Accepts only names that cannot lead out of a directory.
 */
#include "client/MapFileName.h"

#include <cstring>

bool IsBareFileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // Unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (ch == '/' || ch == '\\' || ch < 0x20 || ch == 0x7F) return false;
  }
  return true;
}
