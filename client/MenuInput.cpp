/*
 * Turns typed menu text into bounded strings and numbers; ParseMenuPort chains the other two
 * functions.
 */
#include "client/MenuInput.h"

#include <cctype>
#include <limits>

namespace {
constexpr size_t PORT_TEXT_BYTES = 31;
}  // namespace

std::string CutMenuText(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte dropped. Cutting "aé" to 2 bytes would split the é, so end backs
  // off to 1 and "a" remains.
  size_t end = maxBytes;
  // Back off continuation bytes (10xxxxxx) so the cut lands on a character boundary.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

int32_t ParseMenuNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // One above the largest int32_t, so that -2147483648 survives until the sign is applied.
  constexpr int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps long input from overflowing value.
    if (value > limit) value = limit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

uint16_t ParseMenuPort(const std::string& text) {
  // Going through uint32_t keeps the low 16 bits: "-1" becomes 65535.
  return static_cast<uint16_t>(static_cast<uint32_t>(ParseMenuNumber(CutMenuText(text, PORT_TEXT_BYTES))));
}
