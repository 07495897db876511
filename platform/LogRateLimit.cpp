#include "platform/LogRateLimit.h"

#include <string_view>

#include "platform/PrintableText.h"

std::string CLogRateLimit::Note(const char* source, uint64_t count) {
  std::string_view text(source);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return "Suppressed " + std::to_string(count) + " more lines like: " + MakePrintable(text) + "\n";
}

void CLogRateLimit::Roll(const char* source, stSource& s, uint32_t now, std::vector<std::string>& notes) {
  if (now - s.m_WindowStart < WINDOW_MS) return;
  if (s.m_Suppressed > 0) {
    notes.push_back(Note(source, s.m_Suppressed));
    --m_Pending;
  }
  s.m_WindowStart = now;
  s.m_Lines = 0;
  s.m_Suppressed = 0;
}

bool CLogRateLimit::Admit(const char* source, uint32_t now, std::vector<std::string>& notes) {
  const auto [it, added] = m_Sources.try_emplace(source);
  stSource& s = it->second;
  if (added)
    s.m_WindowStart = now;
  else
    Roll(source, s, now, notes);
  if (s.m_Lines < LINES_PER_WINDOW) {
    ++s.m_Lines;
    return true;
  }
  if (s.m_Suppressed++ == 0) ++m_Pending;
  ++m_TotalSuppressed;
  return false;
}

void CLogRateLimit::TakeNotes(uint32_t now, std::vector<std::string>& notes) {
  if (m_Pending == 0) return;
  for (auto& [source, s] : m_Sources)
    if (s.m_Suppressed > 0) Roll(source, s, now, notes);
}
