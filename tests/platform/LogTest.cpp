#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogRateLimit.h"

namespace {

TEST(Log, CaptureReadsFormattedLines) {
  CLogCapture capture;
  LogPrint("Network entity: %u deleted.\n", 65537u);
  LogPrint("%s", std::string(3000, 'x').c_str());
  EXPECT_TRUE(capture.Contains("Network entity: 65537 deleted.\n"));
  EXPECT_EQ(capture.Text().size(), std::string("Network entity: 65537 deleted.\n").size() + 3000);
  EXPECT_EQ(capture.Count("x"), 3000u);
}

size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

// The log's output sent into a pipe that the test reads.
class LogOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFakeTickCount(5000000);
    ASSERT_EQ(pipe2(m_Pipe, O_CLOEXEC), 0);
    fcntl(m_Pipe[0], F_SETFL, O_NONBLOCK);
    SetLogOutput(m_Pipe[1]);
  }
  void TearDown() override {
    SetLogOutput(-1);
    close(m_Pipe[0]);
    close(m_Pipe[1]);
    UseRealTickCount();
  }
  std::string Read() {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(m_Pipe[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  int m_Pipe[2] = {-1, -1};
};

TEST_F(LogOutputTest, EachSourcePrintsABoundedNumberOfLinesPerWindow) {
  for (int i = 0; i < 250; ++i) LogPrint("Flood %d\n", i);
  for (int i = 0; i < 120; ++i) LogPrint("timeslice: %g", 0.5);
  for (int i = 0; i < 3; ++i) LogPrint("Other %d\n", i);
  std::string text = Read();
  EXPECT_EQ(CountOf(text, "Flood "), 100u);
  EXPECT_NE(text.find("Flood 99\n"), std::string::npos);
  EXPECT_EQ(text.find("Flood 100\n"), std::string::npos);
  EXPECT_EQ(CountOf(text, "timeslice: 0.5"), 100u);
  EXPECT_EQ(CountOf(text, "Other "), 3u) << "other sources are not held back";
  EXPECT_EQ(CountOf(text, "Suppressed"), 0u);
  EXPECT_EQ(GetLogSuppressed(), 150u + 20u);

  // A window later, each flooding source tells how much it held back, once.
  AdvanceFakeTickCount(9999);
  LogFlush();
  EXPECT_TRUE(Read().empty());
  AdvanceFakeTickCount(1);
  LogFlush();
  LogFlush();
  text = Read();
  EXPECT_EQ(CountOf(text, "Suppressed 150 more lines like: Flood %d\n"), 1u) << text;
  EXPECT_EQ(CountOf(text, "Suppressed 20 more lines like: timeslice: %g\n"), 1u) << text;
  EXPECT_EQ(CountOf(text, "Suppressed"), 2u) << text;
  // And prints again.
  LogPrint("Flood %d\n", 1000);
  EXPECT_EQ(Read(), "Flood 1000\n");
}

// Sources whose formats lie close together share the limiter's table of recent sources; each
// still has its own limit and count.
TEST_F(LogOutputTest, SourcesSharingTheRecentTableKeepTheirOwnLimitsAndCounts) {
  constexpr int SOURCES = 200;
  static char formats[SOURCES][16];
  for (int i = 0; i < SOURCES; ++i) std::snprintf(formats[i], sizeof(formats[i]), "S%03d %%d\n", i);
  const auto linesOf = [](int source) { return 20 + (source % 3) * 60; };  // 20, 80 or 140
  std::string text;
  for (int round = 0; round < 140; ++round) {
    for (int i = 0; i < SOURCES; ++i)
      if (round < linesOf(i)) LogPrint(formats[i], round);
    text += Read();
  }
  uint64_t suppressed = 0;
  for (int i = 0; i < SOURCES; ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "S%03d ", i);
    const int lines = linesOf(i);
    EXPECT_EQ(CountOf(text, name), static_cast<size_t>(std::min(lines, 100))) << name;
    EXPECT_EQ(GetLogLines(name), static_cast<uint64_t>(lines)) << name;
    suppressed += static_cast<uint64_t>(std::max(lines - 100, 0));
  }
  EXPECT_EQ(GetLogSuppressed(), suppressed);
  // Two sources of the same text count together; a fragment nobody printed counts nothing.
  char copy[16];
  std::snprintf(copy, sizeof(copy), "%s", formats[0]);
  LogPrint(copy, 0);
  EXPECT_EQ(GetLogLines("S000 "), 21u);
  EXPECT_EQ(GetLogLines("S000 %d"), 21u);
  EXPECT_EQ(GetLogLines("never printed"), 0u);
  AdvanceFakeTickCount(CLogRateLimit::WINDOW_MS);
  LogFlush();
  EXPECT_EQ(CountOf(Read(), "Suppressed 40 more lines like: S"), static_cast<size_t>(SOURCES / 3)) << "one note per source";
  // A new output starts the counts again.
  SetLogOutput(m_Pipe[1]);
  EXPECT_EQ(GetLogLines("S000 "), 0u);
}

TEST_F(LogOutputTest, ANoteComesWithTheSourcesNextLineWhenNoFlushRuns) {
  for (int i = 0; i < 101; ++i) LogPrint("Again\n");
  Read();
  AdvanceFakeTickCount(10000);
  LogPrint("Again\n");
  EXPECT_EQ(Read(), "Suppressed 1 more lines like: Again\nAgain\n");
}

// Prints big lines, from three sources so the rate limit keeps none back, into a pipe nobody
// reads; every call must return (an alarm ends the child otherwise). Exit code 0 when the
// lines the pipe took plus those the note counts make all of them.
int FloodABlockedPipe(bool throughStandardOutput) {
  alarm(20);
  int p[2];
  if (pipe(p) != 0) return 2;
  if (throughStandardOutput) {
    if (dup2(p[1], STDOUT_FILENO) < 0) return 3;
    SetLogOutput(-1);
  } else {
    SetLogOutput(p[1]);
  }
  const std::string big(3999, 'x');
  const int total = 300;
  for (int i = 0; i < total / 3; ++i) {
    LogPrint("a%s\n", big.c_str());
    LogPrint("b%s\n", big.c_str());
    LogPrint("c%s\n", big.c_str());
  }
  if (GetLogDropped() == 0) return 4;
  // Reading makes room; once the queue has drained, the note follows.
  fcntl(p[0], F_SETFL, O_NONBLOCK);
  std::string text;
  char buffer[65536];
  for (int i = 0; i < 1000 && text.find("lines dropped\n") == std::string::npos; ++i) {
    for (ssize_t n; (n = read(p[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    LogFlush();
  }
  const size_t at = text.find("Log output too slow: ");
  if (at == std::string::npos) return 5;
  const long dropped = std::strtol(text.c_str() + at + 21, nullptr, 10);
  const long lines = static_cast<long>(CountOf(text, std::string(100, 'x') + "\n"));
  if (dropped <= 0 || lines + dropped != total || dropped != static_cast<long>(GetLogDropped())) return 6;
  return 0;
}

TEST(LogBlocked, APipeNobodyReadsCostsLinesNotTime) {
  EXPECT_EXIT(std::_Exit(FloodABlockedPipe(false)), ::testing::ExitedWithCode(0), "");
}

TEST(LogBlocked, BlockedStandardOutputCostsLinesNotTime) {
  EXPECT_EXIT(std::_Exit(FloodABlockedPipe(true)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
