#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the menu makes of the text the player typed into its edit boxes.

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutMenuText(const std::string& text, size_t maxBytes);

// A port as the runtime library's conversion reads the first 31 characters: optional blanks
// and sign, then the leading decimal number (0 when there is none; beyond the 32-bit range
// it saturates), truncated to 16 bits. "8000abc" is 8000, "70000" is 4464, "" is 0.
uint16_t ParseMenuPort(const std::string& text);

// The leading decimal number of a text as the runtime library reads it, saturated.
int32_t ParseMenuNumber(const std::string& text);
