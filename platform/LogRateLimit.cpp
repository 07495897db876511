/*
 * Counts lines per source in windows and tells the caller whether to print. Admit finds the
 * source's entry, rolls its window if that has ended, then counts the line; TakeNotes does the
 * rolling for sources that have gone quiet. A source is known by its pointer, not its text, so the
 * string must outlive its entry. m_Pending has to match the number of entries with suppressed
 * lines, since TakeNotes returns early at 0.
 */
#include "platform/LogRateLimit.h"

#include <string_view>

#include "platform/PrintableText.h"

std::string CLogRateLimit::Note(const char* source, uint64_t count) {
  std::string_view text(source);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return "Suppressed " + std::to_string(count) + " more lines like: " + MakePrintable(text) + "\n";
}

void CLogRateLimit::Roll(const char* source, stSource& s, uint32_t now, std::vector<std::string>& notes) {
  // The unsigned difference survives the tick wrap: a start of 0xFFFFFF00 and a now of 0x100 give
  // 512 ms.
  if (now - s.m_WindowStart < WINDOW_MS) return;
  if (s.m_Suppressed > 0) {
    notes.push_back(Note(source, s.m_Suppressed));
    --m_Pending;
  }
  s.m_WindowStart = now;
  s.m_Lines = 0;
  s.m_Suppressed = 0;
}

void CLogRateLimit::Reset() {
  m_Sources.clear();
  // These slots point into the map just cleared, so they must be emptied with it.
  for (stRecent& recent : m_Recent) recent = stRecent();
  m_Pending = 0;
  m_TotalSuppressed = 0;
}

CLogRateLimit::stSource& CLogRateLimit::Find(const char* source, uint32_t now) {
  // Format strings are at least byte-aligned literals; the low bits say little.
  stRecent& recent = m_Recent[(reinterpret_cast<uintptr_t>(source) >> 3) % RECENT];
  if (recent.m_Source == source) return *recent.m_Entry;
  const auto [it, added] = m_Sources.try_emplace(source);
  if (added) it->second.m_WindowStart = now;
  // Sources that share a slot merely displace each other here; their counts stay in the map.
  recent.m_Source = source;
  recent.m_Entry = &it->second;
  return it->second;
}

bool CLogRateLimit::Admit(const char* source, uint32_t now, std::vector<std::string>& notes) {
  stSource& s = Find(source, now);
  Roll(source, s, now, notes);
  ++s.m_Total;
  if (s.m_Lines < LINES_PER_WINDOW) {
    ++s.m_Lines;
    return true;
  }
  // Counts the source once per window, at its first held-back line.
  if (s.m_Suppressed++ == 0) ++m_Pending;
  ++m_TotalSuppressed;
  return false;
}

void CLogRateLimit::TakeNotes(uint32_t now, std::vector<std::string>& notes) {
  if (m_Pending == 0) return;
  for (auto& [source, s] : m_Sources)
    if (s.m_Suppressed > 0) Roll(source, s, now, notes);
}

uint64_t CLogRateLimit::CountLines(std::string_view fragment) const {
  uint64_t count = 0;
  for (const auto& [source, s] : m_Sources)
    if (std::string_view(source).find(fragment) != std::string_view::npos) count += s.m_Total;
  return count;
}
