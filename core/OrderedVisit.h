#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The indices a broad phase names, marked one bit each and drained in ascending order, each
// once: cheaper than sorting, and a crowd of candidates costs no more per index than a few.
class CCandidateMarks {
 public:
  // Room for indices below count, none marked.
  void Reset(size_t count) {
    m_Words.assign((count + 63) / 64, 0);
    m_Low = SIZE_MAX;
    m_High = 0;
  }
  void Mark(uint32_t i) {
    const size_t w = i >> 6;
    m_Words[w] |= uint64_t{1} << (i & 63);
    if (w < m_Low) m_Low = w;
    if (w >= m_High) m_High = w + 1;
  }
  // Appends every marked index, ascending, and leaves none marked.
  void Drain(std::vector<uint32_t>& out) {
    for (size_t w = m_Low; w < m_High; ++w) {
      for (uint64_t bits = m_Words[w]; bits != 0; bits &= bits - 1) {
        out.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
      }
      m_Words[w] = 0;
    }
    m_Low = SIZE_MAX;
    m_High = 0;
  }

 private:
  std::vector<uint64_t> m_Words;
  size_t m_Low = SIZE_MAX;  // marked words lie in [m_Low, m_High)
  size_t m_High = 0;
};

// Visits indices in ascending order as a walk over every index would, but only those a broad
// phase names as possible answers; the rest would have been visited without effect.
//
// gather(from, out) appends the candidate indices of at least `from`, ascending and each once,
// or returns false when it cannot bound them (then every index from there on is visited, up to
// limit(), re-read each step). visit(i) returns true when it changed what the candidates
// depend on: the walk then asks again for the candidates after i, as the full walk would meet
// them in the state the visit left.
template <class TGather, class TLimit, class TVisit>
void VisitInOrder(std::vector<uint32_t>& candidates, TGather&& gather, TLimit&& limit, TVisit&& visit) {
  size_t from = 0;
  for (;;) {
    candidates.clear();
    if (!gather(from, candidates)) {
      for (size_t i = from; i < limit(); ++i) visit(i);
      return;
    }
    bool changed = false;
    for (const uint32_t i : candidates) {
      if (visit(i)) {
        from = static_cast<size_t>(i) + 1;
        changed = true;
        break;
      }
    }
    if (!changed) return;
  }
}
