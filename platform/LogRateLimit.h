#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Bounds how many lines one source prints: a source (the format string of a LogPrint call)
// prints at most LINES_PER_WINDOW lines in a window of WINDOW_MS; later lines of that window
// are only counted, and a window that suppressed lines ends with one note naming the source.
class CLogRateLimit {
 public:
  static constexpr uint32_t WINDOW_MS = 10000;
  static constexpr uint32_t LINES_PER_WINDOW = 100;

  // Whether a line of the source may be printed at tick count now. A note due for the
  // source's previous window is appended to notes first.
  bool Admit(const char* source, uint32_t now, std::vector<std::string>& notes);
  // Appends the notes of every window that has ended with lines suppressed.
  void TakeNotes(uint32_t now, std::vector<std::string>& notes);
  uint64_t GetSuppressed() const { return m_TotalSuppressed; }

  // "Suppressed N more lines like: SOURCE\n", the source printable and without its line break.
  static std::string Note(const char* source, uint64_t count);

 private:
  struct stSource {
    uint32_t m_WindowStart = 0;
    uint32_t m_Lines = 0;
    uint64_t m_Suppressed = 0;
  };
  // Starts a new window when the current one has ended, with its note when one is due.
  void Roll(const char* source, stSource& s, uint32_t now, std::vector<std::string>& notes);

  std::unordered_map<const char*, stSource> m_Sources;
  // Sources whose current window has suppressed lines: TakeNotes looks at nothing else.
  size_t m_Pending = 0;
  uint64_t m_TotalSuppressed = 0;
};
