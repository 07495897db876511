/*
 * Formats each line and hands it to the sink if one is set, otherwise through a rate limiter to a
 * queued output, both held in one state created on demand. Notes about held-back lines collect in
 * m_Notes and are written ahead of the line being printed. LogFlush moves due notes and queued
 * bytes along between prints, and an exit handler drains what is left.
 */
#include "platform/Log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Clock.h"
#include "platform/LogOutput.h"
#include "platform/LogRateLimit.h"

namespace {

// How long the end of the program waits for a slow output to take the last lines.
constexpr int EXIT_DRAIN_MS = 1000;

LogSink g_LogSink;

struct stLogState {
  CLogOutput* m_Output = nullptr;
  CLogRateLimit m_Limit;
  std::vector<std::string> m_Notes;
};

void DrainAtExit();

// Created on first use and never destroyed, so lines printed during static destruction still
// have somewhere to go.
stLogState& State() {
  // The initialiser runs once, so the exit handler is registered once too.
  static stLogState* state = [] {
    auto* created = new stLogState;
    created->m_Output = new CLogOutput(STDOUT_FILENO);
    std::atexit(DrainAtExit);
    return created;
  }();
  return *state;
}

void DrainAtExit() { State().m_Output->Drain(EXIT_DRAIN_MS); }

void WriteNotes(stLogState& state) {
  for (const std::string& note : state.m_Notes) state.m_Output->Write(note);
  state.m_Notes.clear();
}

}  // namespace

void LogPrint(const char* fmt, ...) {
  stLogState* state = nullptr;
  if (!g_LogSink) {
    state = &State();
    // Decided before formatting: a held-back line costs nothing more.
    const bool admitted = state->m_Limit.Admit(fmt, GetTickCount(), state->m_Notes);
    WriteNotes(*state);
    if (!admitted) return;
  }
  va_list args;
  va_start(args, fmt);
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string line;
  if (n > 0) {
    // One byte more for the terminating zero that vsnprintf writes, cut off afterwards: "abc"
    // resizes to 4, then to 3.
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), fmt, again);
    line.resize(static_cast<size_t>(n));
  }
  // Ended before the return below, so a failed format releases it as well.
  va_end(again);
  if (n < 0) return;
  if (g_LogSink)
    g_LogSink(line);
  else
    state->m_Output->Write(line);
}

void SetLogSink(LogSink sink) { g_LogSink = std::move(sink); }

void LogFlush() {
  stLogState& state = State();
  state.m_Limit.TakeNotes(GetTickCount(), state.m_Notes);
  WriteNotes(state);
  state.m_Output->Flush();
}

void SetLogOutput(int fd) {
  stLogState& state = State();
  // The old output gets one last chance to write; what its descriptor does not take now goes away
  // with it.
  state.m_Output->Flush();
  delete state.m_Output;
  state.m_Output = new CLogOutput(fd >= 0 ? fd : STDOUT_FILENO);
  state.m_Limit.Reset();
  state.m_Notes.clear();
}

uint64_t GetLogSuppressed() { return State().m_Limit.GetSuppressed(); }

uint64_t GetLogLines(const char* fragment) { return State().m_Limit.CountLines(fragment); }

uint64_t GetLogDropped() { return State().m_Output->GetDropped(); }

CLogCapture::CLogCapture() {
  SetLogSink([this](const std::string& line) { m_Text += line; });
}

// Clears the sink instead of putting an earlier one back, so captures must not be nested.
CLogCapture::~CLogCapture() { SetLogSink(nullptr); }

size_t CLogCapture::Count(const std::string& needle) const {
  // An empty needle matches everywhere and would advance the search by 0, so the loop below would
  // not end.
  if (needle.empty()) return 0;
  size_t count = 0;
  for (size_t at = m_Text.find(needle); at != std::string::npos; at = m_Text.find(needle, at + needle.size())) ++count;
  return count;
}
