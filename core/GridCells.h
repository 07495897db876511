#pragma once
#include <cmath>
#include <cstdint>

// Square cells over the arena's edge square with one ring of cells around it; whatever lies
// beyond the ring belongs to the outermost cells. A coordinate's column never decreases as the
// coordinate grows, so whatever lies within a range lies in the cells the range's ends fall
// in, however far outside the arena (or how large) the range is.
//
// Bounds are worked in double: every float converts exactly, and a range end computed from a
// float position and a half-width is off by far less than the unit of margin the callers add.
class CGridCells {
 public:
  static constexpr double SPAN = 3200.0;  // the arena edge square
  static constexpr double CELL_SIZE = 64.0;
  static constexpr double ORIGIN = -CELL_SIZE;
  static constexpr int ACROSS = static_cast<int>(SPAN / CELL_SIZE) + 2;
  static constexpr int COUNT = ACROSS * ACROSS;

  // The cells a box covers, both ends included.
  struct stRange {
    int m_Column0;
    int m_Column1;
    int m_Row0;
    int m_Row1;
  };

  static int Column(double v) {
    const double c = (v - ORIGIN) / CELL_SIZE;
    if (!(c >= 0.0)) return 0;
    if (!(c < ACROSS)) return ACROSS - 1;
    return static_cast<int>(c);
  }
  static int Index(int column, int row) { return row * ACROSS + column; }
  static int CellOf(double x, double y) { return Index(Column(x), Column(y)); }

  static stRange Box(double x0, double y0, double x1, double y1) {
    return stRange{Column(x0), Column(x1), Column(y0), Column(y1)};
  }
  static stRange Around(double x, double y, double half) { return Box(x - half, y - half, x + half, y + half); }

  // f(cell index) for every cell of the range, row by row.
  template <class F>
  static void ForEach(const stRange& r, F&& f) {
    for (int row = r.m_Row0; row <= r.m_Row1; ++row) {
      for (int column = r.m_Column0; column <= r.m_Column1; ++column) f(Index(column, row));
    }
  }

  static bool IsFinite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }
};
