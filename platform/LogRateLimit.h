#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Bounds how many lines one source prints: a source (the format string of a LogPrint call)
// prints at most LINES_PER_WINDOW lines in a window of WINDOW_MS; later lines of that window
// are only counted, and a window that suppressed lines ends with one note naming the source.
class CLogRateLimit {
 public:
  static constexpr uint32_t WINDOW_MS = 10000;
  static constexpr uint32_t LINES_PER_WINDOW = 100;

  CLogRateLimit() = default;
  // The table of recent sources points into the map.
  CLogRateLimit(const CLogRateLimit&) = delete;
  CLogRateLimit& operator=(const CLogRateLimit&) = delete;

  // Forgets every source and count.
  void Reset();

  // Whether a line of the source may be printed at tick count now. A note due for the
  // source's previous window is appended to notes first.
  bool Admit(const char* source, uint32_t now, std::vector<std::string>& notes);
  // Appends the notes of every window that has ended with lines suppressed.
  void TakeNotes(uint32_t now, std::vector<std::string>& notes);
  uint64_t GetSuppressed() const { return m_TotalSuppressed; }
  // Lines printed and held back by every source whose format contains fragment.
  uint64_t CountLines(std::string_view fragment) const;

  // "Suppressed N more lines like: SOURCE\n", the source printable and without its line break.
  static std::string Note(const char* source, uint64_t count);

 private:
  struct stSource {
    uint32_t m_WindowStart = 0;
    uint32_t m_Lines = 0;
    uint64_t m_Suppressed = 0;
    uint64_t m_Total = 0;
  };
  // Most lines come from a few sources printing again and again (some every tick): a small
  // table by the format's address finds them without hashing into the map.
  struct stRecent {
    const char* m_Source = nullptr;
    stSource* m_Entry = nullptr;
  };
  static constexpr size_t RECENT = 64;
  stSource& Find(const char* source, uint32_t now);
  // Starts a new window when the current one has ended, with its note when one is due.
  void Roll(const char* source, stSource& s, uint32_t now, std::vector<std::string>& notes);

  // Node-based: the table's pointers into it stay valid.
  std::unordered_map<const char*, stSource> m_Sources;
  stRecent m_Recent[RECENT];
  // Sources whose current window has suppressed lines: TakeNotes looks at nothing else.
  size_t m_Pending = 0;
  uint64_t m_TotalSuppressed = 0;
};
