#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every diagnostic line of the program goes through here, printf-style.
//
// Without a sink the lines go to standard output without ever making the caller wait: each
// source (the format string of a call) prints a bounded number of lines per window (see
// CLogRateLimit), and what the output cannot take at once waits in a bounded queue, beyond
// which lines are dropped and counted (see CLogOutput). A sink, when set, receives every line
// instead, unlimited (tests read the lines through CLogCapture).
void LogPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string&)>;
void SetLogSink(LogSink sink);

// Writes what the output holds as far as it takes it now, and the notes that are due
// (suppressed and dropped lines). A program with a loop calls it once per pass.
void LogFlush();
// Sends the output to another descriptor (which stays the caller's); -1 returns to standard
// output. Resets the counts and limits.
void SetLogOutput(int fd);
// Lines the rate limit held back and lines the output dropped, since the output was set.
uint64_t GetLogSuppressed();
uint64_t GetLogDropped();
// Lines of the sources whose format contains fragment, printed or held back, since the output
// was set; lines given to a sink are not counted.
uint64_t GetLogLines(const char* fragment);

// Collects everything printed while it lives; restores standard output afterwards.
class CLogCapture {
 public:
  CLogCapture();
  ~CLogCapture();
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  const std::string& Text() const { return m_Text; }
  bool Contains(const std::string& needle) const { return m_Text.find(needle) != std::string::npos; }
  size_t Count(const std::string& needle) const;
  void Clear() { m_Text.clear(); }

 private:
  std::string m_Text;
};
