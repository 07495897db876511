/*
 * Builds the arrow from four one-pixel rows, 7, 5, 3 and 1 pixels wide when pointing down,
 * reversed for up.
 */
#include "platform/gui/GuiStyle.h"

namespace GuiStyle {

void FillArrow(IGuiPainter& painter, int cx, int cy, bool down, uint32_t argb) {
  constexpr int kRows = 4;
  for (int row = 0; row < kRows; ++row) {
    const int half = down ? kRows - 1 - row : row;
    painter.FillRect({cx - half, cy - kRows / 2 + row, 2 * half + 1, 1}, argb);
  }
}

}  // namespace GuiStyle
