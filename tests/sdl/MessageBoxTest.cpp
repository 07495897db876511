#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/sdl/MessageBox.h"

TEST(MessageBox, TheSinkGetsTheBox) {
  std::string caption, text;
  MessageBoxIcon icon = MessageBoxIcon::Information;
  int calls = 0;
  SetMessageBoxSink([&](const std::string& c, const std::string& t, MessageBoxIcon i) {
    caption = c;
    text = t;
    icon = i;
    ++calls;
  });
  ShowMessageBox("Warning! Defaults Loaded.", "Bad file \"user_config.lua\".\n", MessageBoxIcon::Warning);
  SetMessageBoxSink(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(caption, "Warning! Defaults Loaded.");
  EXPECT_EQ(text, "Bad file \"user_config.lua\".\n");
  EXPECT_EQ(icon, MessageBoxIcon::Warning);
}

TEST(MessageBox, WithoutADisplayTheTextIsPrinted) {
  // The tests run on the dummy video driver: there is nothing to show a box on.
  CLogCapture log;
  ShowMessageBox("Caption %s", "Text %n with format characters", MessageBoxIcon::Error);
  EXPECT_TRUE(log.Contains("Caption %s\n"));
  EXPECT_TRUE(log.Contains("Text %n with format characters\n"));
}
