#pragma once
#include <cstdint>
#include <string>

// A line of text the view draws; also one line of the score board (key = the score).
struct stTextItem {
  int32_t m_Key = 0;
  std::string m_Text;
  int16_t m_X = 0;
  int16_t m_Y = 0;
  uint32_t m_Colour = 0;
};
