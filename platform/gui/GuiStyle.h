#pragma once
#include <cstdint>

#include "platform/gui/GuiTypes.h"

// The plain look of the controls: fills and outlines, no skin image.
namespace GuiStyle {
constexpr uint32_t kFace = 0xC0283850;          // button, check box and combo face
constexpr uint32_t kFaceHover = 0xE0384C6C;
constexpr uint32_t kFacePressed = 0xF0182030;
constexpr uint32_t kField = 0xD0101420;         // edit and list background
constexpr uint32_t kDropDown = 0xFF101420;      // opaque: it covers the controls below
constexpr uint32_t kBorder = 0xFF8090B0;
constexpr uint32_t kBorderFocus = 0xFFFFFFFF;
constexpr uint32_t kSelection = 0xFF3060A0;     // selected item, edit caret
constexpr uint32_t kScrollTrack = 0xC0202838;
constexpr uint32_t kScrollThumb = 0xFF6070A0;
constexpr int kScrollBarWidth = 16;
constexpr int kTextMargin = 4;

// A small solid triangle pointing down (up when !down), centred on (cx, cy).
void FillArrow(IGuiPainter& painter, int cx, int cy, bool down, uint32_t argb);
}  // namespace GuiStyle
