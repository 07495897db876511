#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {
LogSink g_LogSink;
}

void LogPrint(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string line;
  if (n > 0) {
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), fmt, again);
    line.resize(static_cast<size_t>(n));
  }
  va_end(again);
  if (n < 0) return;
  if (g_LogSink) {
    g_LogSink(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
}

void SetLogSink(LogSink sink) { g_LogSink = std::move(sink); }

CLogCapture::CLogCapture() {
  SetLogSink([this](const std::string& line) { m_Text += line; });
}

CLogCapture::~CLogCapture() { SetLogSink(nullptr); }

size_t CLogCapture::Count(const std::string& needle) const {
  if (needle.empty()) return 0;
  size_t count = 0;
  for (size_t at = m_Text.find(needle); at != std::string::npos; at = m_Text.find(needle, at + needle.size())) ++count;
  return count;
}
