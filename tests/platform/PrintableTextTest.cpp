/*
 * Runs MakePrintable over a table in which each control byte turns into one question mark.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PrintableText.h"

namespace {

TEST(PrintableText, ControlBytesBecomeQuestionMarks) {
  struct stCase {
    // Built with an explicit length where needed, so the embedded zero doesn't cut the text.
    std::string in;
    std::string out;
  } cases[] = {
      {"Pilot", "Pilot"},
      {"a\nb\rc\td", "a?b?c?d"},
      {std::string("x\0y", 3), "x?y"},
      {"\x1b[2Jwipe", "?[2Jwipe"},
      {"del\x7f", "del?"},
      {"\x80\x9b" "1m\x9f", "??1m?"},
      {"\xa0\xc3\xa9~ ", "\xa0\xc3\xa9~ "},  // printable Latin-1 and UTF-8 bytes stay
  };
  for (const stCase& c : cases) EXPECT_EQ(MakePrintable(c.in), c.out) << c.in;
}

}  // namespace
