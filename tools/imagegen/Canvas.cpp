/*
 * Rasterises signed-distance shapes, lights, masks and other canvases into premultiplied float
 * pixels. Fill and Glow take every pixel centre back to local space with ToLocal, using the
 * transform set last, and pass a coverage to Blend. DrawMask ends in Blend too, but works in pixel
 * coordinates. Get and Set convert between the stored premultiplied form and straight colour, so a
 * Shade function receives and returns straight colours.
 */
#include "tools/imagegen/Canvas.h"

#include <algorithm>
#include <cmath>

stColor Rgb(unsigned hex, float alpha) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

stColor Mix(const stColor& a, const stColor& b, float t) {
  // The clamp lets callers pass a t that overshoots: 1.4 gives exactly b.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

stColor Scale(const stColor& c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

stColor WithAlpha(const stColor& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The pixels start as all zeros, so a new canvas is fully transparent.
CCanvas::CCanvas(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height) {}

void CCanvas::SetTransform(stVec2 origin, float scale, float angle) {
  m_Origin = origin;
  m_Scale = scale;
  m_Cos = std::cos(angle);
  m_Sin = std::sin(angle);
}

stVec2 CCanvas::ToLocal(float px, float py) const {
  float dx = px - m_Origin.x;
  float dy = py - m_Origin.y;
  // inverse rotation, then inverse scale
  return {(dx * m_Cos + dy * m_Sin) / m_Scale, (-dx * m_Sin + dy * m_Cos) / m_Scale};
}

// Takes a straight colour and premultiplies it here. Half-covered opaque white over an empty pixel
// is stored as 0.5 in all four channels.
void CCanvas::Blend(int index, stColor c, float coverage, EBlend blend) {
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  stColor& d = m_Pixels[index];
  if (blend == EBlend::Over) {
    d.r = c.r * a + d.r * (1.0f - a);
    d.g = c.g * a + d.g * (1.0f - a);
    d.b = c.b * a + d.b * (1.0f - a);
    d.a = a + d.a * (1.0f - a);
  } else {
    // Adding raises alpha as well as colour, so a light drawn on an empty pixel still shows.
    d.r = std::min(1.0f, d.r + c.r * a);
    d.g = std::min(1.0f, d.g + c.g * a);
    d.b = std::min(1.0f, d.b + c.b * a);
    d.a = std::min(1.0f, d.a + a);
    // keep premultiplied colour within its alpha
    d.r = std::min(d.r, d.a);
    d.g = std::min(d.g, d.a);
    d.b = std::min(d.b, d.a);
  }
}

void CCanvas::Fill(const Sdf& shape, const Paint& paint, float feather, EBlend blend) {
  float width = 1.0f + feather;
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) {
      stVec2 p = ToLocal(x + 0.5f, y + 0.5f);
      // Local distance becomes pixels here, which keeps the edge equally soft at any scale.
      float d = shape(p) * m_Scale;
      // With no feather the ramp is one pixel wide: d of -0.5 gives 1, 0 gives 0.5 and 0.5 gives
      // 0. A feather of 3 stretches it to -2..2.
      float coverage = std::clamp(0.5f - d / width, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      Blend(y * m_Width + x, paint(p), coverage, blend);
    }
  }
}

void CCanvas::Fill(const Sdf& shape, stColor color, float feather, EBlend blend) {
  Fill(shape, [color](stVec2) { return color; }, feather, blend);
}

void CCanvas::Glow(stVec2 centre, float radius, stColor color, EBlend blend) {
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) {
      stVec2 p = ToLocal(x + 0.5f, y + 0.5f);
      float dx = p.x - centre.x;
      float dy = p.y - centre.y;
      float t = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
      // Pixels beyond the radius must be dropped here, as squaring a negative t would light them
      // again. Halfway out, t is 0.5 and the coverage 0.25.
      if (t <= 0.0f) continue;
      Blend(y * m_Width + x, color, t * t, blend);
    }
  }
}

void CCanvas::Shade(const std::function<stColor(int, int, stColor)>& shader) {
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) Set(x, y, shader(x, y, Get(x, y)));
  }
}

void CCanvas::Draw(const CCanvas& other, int ox, int oy, float opacity) {
  for (int y = 0; y < other.m_Height; ++y) {
    int ty = oy + y;
    if (ty < 0 || ty >= m_Height) continue;
    for (int x = 0; x < other.m_Width; ++x) {
      int tx = ox + x;
      if (tx < 0 || tx >= m_Width) continue;
      const stColor& s = other.m_Pixels[y * other.m_Width + x];
      float a = s.a * opacity;
      stColor& d = m_Pixels[ty * m_Width + tx];
      // The source is already premultiplied, so its colour is scaled by opacity alone and not by
      // its alpha again.
      d.r = s.r * opacity + d.r * (1.0f - a);
      d.g = s.g * opacity + d.g * (1.0f - a);
      d.b = s.b * opacity + d.b * (1.0f - a);
      d.a = a + d.a * (1.0f - a);
    }
  }
}

void CCanvas::DrawMask(const std::vector<float>& mask, int mw, int mh, int ox, int oy, const Paint& paint) {
  for (int y = 0; y < mh; ++y) {
    int ty = oy + y;
    if (ty < 0 || ty >= m_Height) continue;
    for (int x = 0; x < mw; ++x) {
      int tx = ox + x;
      if (tx < 0 || tx >= m_Width) continue;
      float coverage = mask[static_cast<size_t>(y) * mw + x];
      if (coverage <= 0.0f) continue;
      Blend(ty * m_Width + tx, paint({static_cast<float>(tx), static_cast<float>(ty)}), coverage, EBlend::Over);
    }
  }
}

stColor CCanvas::Get(int x, int y) const {
  const stColor& p = m_Pixels[y * m_Width + x];
  // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
  // zero.
  if (p.a <= 0.0f) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void CCanvas::Set(int x, int y, stColor c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  m_Pixels[y * m_Width + x] = {c.r * a, c.g * a, c.b * a, a};
}

void CCanvas::MultiplyAlpha(float k) {
  for (stColor& p : m_Pixels) {
    // All four channels shrink together, so the straight colour stays the same while the pixel
    // fades.
    p.r *= k;
    p.g *= k;
    p.b *= k;
    p.a *= k;
  }
}
