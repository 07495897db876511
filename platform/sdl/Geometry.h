#pragma once
#include <cstdint>

// A rectangle in pixels with exclusive right and bottom edges: (1, 1, 15, 15) is 14 x 14.
struct stRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

// One point of a point list: screen position and its ARGB colour.
struct stPointVertex {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t colour = 0;
};

// Text placement flags inside a rectangle (the values the menu screens use).
enum : uint32_t {
  TEXT_LEFT_TOP = 0,
  TEXT_CENTRE = 1,        // horizontally
  TEXT_VCENTRE = 4,       // vertically
  TEXT_CENTRED = 5,       // both
  TEXT_WORD_BREAK = 16,   // wrap at word boundaries to the rectangle's width
};
