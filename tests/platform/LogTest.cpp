#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace {

TEST(Log, CaptureReadsFormattedLines) {
  CLogCapture capture;
  LogPrint("Network entity: %u deleted.\n", 65537u);
  LogPrint("%s", std::string(3000, 'x').c_str());
  EXPECT_TRUE(capture.Contains("Network entity: 65537 deleted.\n"));
  EXPECT_EQ(capture.Text().size(), std::string("Network entity: 65537 deleted.\n").size() + 3000);
  EXPECT_EQ(capture.Count("x"), 3000u);
}

}  // namespace
