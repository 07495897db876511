#pragma once
#include <functional>
#include <string>
#include <vector>

// Every diagnostic line of the program goes through here: printf-style, to standard output
// unless a sink is set (tests read the lines through CLogCapture).
void LogPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string&)>;
void SetLogSink(LogSink sink);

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
