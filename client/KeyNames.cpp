/*
 * Turns a key code into the text shown for it by searching a fixed table, with a fallback for
 * codes the table lacks.
 */
#include "client/KeyNames.h"

namespace {
struct stKeyName {
  uint8_t m_Code;
  // Points to a string literal, which lives as long as the program, so callers may keep the
  // pointer and must not free it.
  const char* m_Name;
};
// In code order; every other code is "UNKNOWN".
constexpr stKeyName kKeyNames[] = {
    {1, "Esc"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "-"}, {13, "="}, {14, "Bk Sp"}, {15, "Tab"}, {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"},
    {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"}, {26, "["}, {27, "]"}, {28, "Return"},
    {29, "L Ctrl"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"},
    {38, "L"}, {39, ";"}, {40, "'"}, {41, "`"}, {42, "L Shift"}, {43, "\\"}, {44, "Z"}, {45, "X"}, {46, "C"},
    {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "/"}, {54, "R Shift"},
    {55, "NumPad *"}, {56, "L Alt"}, {57, "Space"}, {58, "Caps"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
    {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"}, {69, "Num Lock"},
    {70, "Scroll Lock"}, {71, "NumPad 7"}, {72, "NumPad 8"}, {73, "NumPad 9"}, {74, "NumPad -"},
    {75, "NumPad 4"}, {76, "NumPad 5"}, {77, "NumPad 6"}, {78, "NumPad +"}, {79, "NumPad 1"},
    {80, "NumPad 2"}, {81, "NumPad 3"}, {82, "NumPad 0"}, {83, "NumPad ."}, {87, "F11"}, {88, "F12"},
    {141, "NumPad ="}, {156, "NumPad Enter"}, {157, "R Ctrl"}, {181, " NumPad /"}, {183, "Sys Rq"},
    {184, "R Alt"}, {197, "Pause"}, {199, "Home"}, {200, "Up Arrow"}, {201, "PgUp"}, {203, "Left Arrow"},
    {205, "Right Arrow"}, {207, "End"}, {208, "Down Arrow"}, {209, "PgDn"}, {210, "Insert"}, {211, "Delete"},
    {219, "L Win"}, {220, "R Win"}, {221, "App Menu"},
};
}  // namespace

// The codes have gaps (83 is followed by 87), so the code cannot serve as an index and the entries
// are compared one by one. Code 200 gives "Up Arrow"; 84 matches nothing and falls through.
const char* GetKeyName(uint8_t code) {
  for (const stKeyName& key : kKeyNames) {
    if (key.m_Code == code) return key.m_Name;
  }
  // The result is never null, so a caller can build a string from it without a check.
  return "UNKNOWN";
}
