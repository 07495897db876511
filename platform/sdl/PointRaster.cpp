#include "platform/sdl/PointRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {
// Far beyond any layer, and small enough for the conversions to int.
constexpr float MAX_COORD = 1.0e6f;
// Where in a pixel its texel is taken: a little before the centre, as the triangles' fixed-point
// sampling has it (a texel edge that falls on a pixel centre goes to the earlier texel).
constexpr float SAMPLE_OFFSET = 0.46875f;
// The widest point drawn (the device bounds point sizes to 256).
constexpr int MAX_SIDE = 258;

// x * y / 255, rounded, for 8-bit x and y.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// 2^24 / n, rounded, for n up to 255: division by a multiplication.
const std::array<uint32_t, 256>& Reciprocals() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 1; n < 256; ++n) t[n] = ((1u << 24) + n / 2) / n;  // t[0] = 0: no colour to take
    return t;
  }();
  return table;
}

// The square's corners go to whole pixels as the renderer's triangles have them: it covers
// the pixels from floor(left corner) up to floor(right corner), and samples across those.
inline int Snap(float v) { return static_cast<int>(std::floor(v)); }
}  // namespace

void CPointRaster::Begin(uint32_t* pixels, int pitch, int width, int height) {
  m_Pixels = pixels;
  m_Pitch = pitch;
  m_Width = pixels != nullptr ? std::max(width, 0) : 0;
  m_Height = pixels != nullptr ? std::max(height, 0) : 0;
  const size_t bands = static_cast<size_t>((m_Height + BAND_ROWS - 1) / BAND_ROWS);
  m_Left.assign(bands, 0);
  m_Right.assign(bands, 0);
}

bool CPointRaster::IsEmpty() const {
  for (size_t b = 0; b < m_Left.size(); ++b)
    if (m_Left[b] < m_Right[b]) return false;
  return true;
}

std::vector<stRect> CPointRaster::GetBands() const {
  std::vector<stRect> bands;
  for (size_t b = 0; b < m_Left.size(); ++b)
    if (m_Left[b] < m_Right[b]) {
      const int top = static_cast<int>(b) * BAND_ROWS;
      bands.push_back(stRect{m_Left[b], top, m_Right[b], std::min(m_Height, top + BAND_ROWS)});
    }
  return bands;
}

void CPointRaster::Widen(int band, int left, int right) {
  int& l = m_Left[static_cast<size_t>(band)];
  int& r = m_Right[static_cast<size_t>(band)];
  auto clear = [&](int from, int to) {
    if (from >= to) return;
    for (int y = band * BAND_ROWS; y < std::min(m_Height, (band + 1) * BAND_ROWS); ++y)
      std::memset(&m_Pixels[static_cast<size_t>(y) * m_Pitch + from], 0, static_cast<size_t>(to - from) * 4);
  };
  if (l >= r) {
    clear(left, right);
    l = left;
    r = right;
    return;
  }
  clear(left, l);
  clear(r, right);
  l = std::min(l, left);
  r = std::max(r, right);
}

void CPointRaster::Draw(const stImage* texture, bool blend, const stPointVertex* points, int count, float pointSize) {
  if (m_Width == 0 || m_Height == 0 || points == nullptr || count <= 0 || !(pointSize > 0.0f)) return;
  const int texW = texture != nullptr ? texture->width : 1, texH = texture != nullptr ? texture->height : 1;
  if (texW <= 0 || texH <= 0 || (texture != nullptr && texture->pixels.size() != static_cast<size_t>(texW) * texH))
    return;
  const std::array<uint32_t, 256>& reciprocal = Reciprocals();
  const float half = pointSize * 0.5f;
  std::array<int, MAX_SIDE> columns;
  for (int i = 0; i < count; ++i) {
    const stPointVertex& p = points[i];
    if (!(std::fabs(p.x) <= MAX_COORD && std::fabs(p.y) <= MAX_COORD)) continue;  // NaN fails too
    const int x0 = Snap(p.x - half), y0 = Snap(p.y - half), x1 = Snap(p.x + half), y1 = Snap(p.y + half);
    if (x1 <= x0 || y1 <= y0 || x1 - x0 > MAX_SIDE) continue;
    const int left = std::max(x0, 0), top = std::max(y0, 0), right = std::min(x1, m_Width),
              bottom = std::min(y1, m_Height);
    if (left >= right || top >= bottom) continue;
    for (int b = top / BAND_ROWS; b <= (bottom - 1) / BAND_ROWS; ++b) Widen(b, left, right);

    const float scaleX = static_cast<float>(texW) / static_cast<float>(x1 - x0);
    const float scaleY = static_cast<float>(texH) / static_cast<float>(y1 - y0);
    for (int x = left; x < right; ++x)
      columns[static_cast<size_t>(x - left)] =
          std::clamp(static_cast<int>((static_cast<float>(x - x0) + SAMPLE_OFFSET) * scaleX), 0, texW - 1);
    const uint32_t ca = p.colour >> 24, cr = p.colour >> 16 & 0xFF, cg = p.colour >> 8 & 0xFF, cb = p.colour & 0xFF;
    for (int y = top; y < bottom; ++y) {
      const int ty = std::clamp(static_cast<int>((static_cast<float>(y - y0) + SAMPLE_OFFSET) * scaleY), 0, texH - 1);
      const uint32_t* texRow = texture != nullptr ? &texture->pixels[static_cast<size_t>(ty) * texW] : nullptr;
      uint32_t* row = &m_Pixels[static_cast<size_t>(y) * m_Pitch];
      for (int x = left; x < right; ++x) {
        const uint32_t texel = texRow != nullptr ? texRow[columns[static_cast<size_t>(x - left)]] : 0xFFFFFFFFu;
        const uint32_t a = blend ? Mul255(texel >> 24, ca) : 255;
        const uint32_t colour = Mul255(texel >> 16 & 0xFF, cr) << 16 | Mul255(texel >> 8 & 0xFF, cg) << 8 |
                                Mul255(texel & 0xFF, cb);
        // Straight alpha throughout: over a layer pixel of alpha u, alpha a + u(1 - a), and the
        // colour goes from the layer's toward the point's by a / alpha (without branches: a
        // transparent texel leaves the pixel as it is, a transparent pixel takes the colour).
        const uint32_t d = row[x], under = Mul255(d >> 24, 255 - a), alpha = a + under;
        const uint32_t t = (a * reciprocal[alpha] + (1u << 15)) >> 16, keep = 256 - t;  // out of 256
        const uint32_t rb = ((colour & 0xFF00FF) * t + (d & 0xFF00FF) * keep + 0x800080) >> 8 & 0xFF00FF;
        const uint32_t g = ((colour & 0xFF00) * t + (d & 0xFF00) * keep + 0x8000) >> 8 & 0xFF00;
        row[x] = alpha << 24 | rb | g;
      }
    }
  }
}
