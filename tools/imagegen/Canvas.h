#pragma once
#include <functional>
#include <vector>

// Colours are straight (not premultiplied) RGBA in 0..1.
struct stColor {
  float r = 0, g = 0, b = 0, a = 0;
};

stColor Rgb(unsigned hex, float alpha = 1.0f);
stColor Mix(const stColor& a, const stColor& b, float t);
stColor Scale(const stColor& c, float k);  // scales r, g, b, keeps alpha
stColor WithAlpha(const stColor& c, float alpha);

struct stVec2 {
  float x = 0, y = 0;
};
inline stVec2 operator+(stVec2 a, stVec2 b) { return {a.x + b.x, a.y + b.y}; }
inline stVec2 operator-(stVec2 a, stVec2 b) { return {a.x - b.x, a.y - b.y}; }
inline stVec2 operator*(stVec2 a, float k) { return {a.x * k, a.y * k}; }

// Signed distance in local units (negative inside) and a colour for each local point.
using Sdf = std::function<float(stVec2)>;
using Paint = std::function<stColor(stVec2)>;

enum class EBlend { Over, Add };

// An RGBA image built by filling signed-distance shapes, antialiased by their distance.
// Drawing happens in local coordinates mapped to pixels by the current transform, so the
// same art can be drawn at any size and heading.
class CCanvas {
 public:
  CCanvas(int width, int height);

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

  // local -> pixel: pixel = origin + rotate(angle) * (local * scale)
  void SetTransform(stVec2 origin, float scale, float angle = 0.0f);
  void ResetTransform() { SetTransform({0, 0}, 1.0f, 0.0f); }

  // Fills the shape; `feather` widens the soft edge (in pixels) beyond the one-pixel antialias.
  void Fill(const Sdf& shape, const Paint& paint, float feather = 0.0f, EBlend blend = EBlend::Over);
  void Fill(const Sdf& shape, stColor color, float feather = 0.0f, EBlend blend = EBlend::Over);
  // A radial light: colour at the centre fading to nothing at `radius` (local units).
  void Glow(stVec2 centre, float radius, stColor color, EBlend blend = EBlend::Add);
  // Paints every pixel through a per-pixel function of pixel coordinates (no transform).
  void Shade(const std::function<stColor(int x, int y, stColor current)>& shader);
  // Composites another canvas with its top-left at (x, y) pixels.
  void Draw(const CCanvas& other, int x, int y, float opacity = 1.0f);
  // Composites a coverage mask (one float per pixel, row by row) through a paint in pixel space.
  void DrawMask(const std::vector<float>& mask, int maskWidth, int maskHeight, int x, int y,
                const Paint& paint);

  stColor Get(int x, int y) const;  // straight colour
  void Set(int x, int y, stColor color);
  void MultiplyAlpha(float k);

 private:
  stVec2 ToLocal(float px, float py) const;
  void Blend(int index, stColor color, float coverage, EBlend blend);

  int m_Width;
  int m_Height;
  std::vector<stColor> m_Pixels;  // premultiplied
  stVec2 m_Origin{0, 0};
  float m_Scale = 1.0f;
  float m_Cos = 1.0f;
  float m_Sin = 0.0f;
};
