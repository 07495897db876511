#include "platform/sdl/SpriteCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/RenderDevice.h"

namespace {
// Bilinear sample at texel coordinates (x, y) in 16.16 fixed point, clamped to the rectangle
// (lo and hi are its first and last texel centres in the same units); 8-bit weights.
uint32_t Sample(const stImage& image, const stRect& r, int32_t x, int32_t y, int32_t loX, int32_t hiX, int32_t loY,
                int32_t hiY) {
  x = std::clamp(x, loX, hiX);
  y = std::clamp(y, loY, hiY);
  int x0 = x >> 16, y0 = y >> 16;
  int x1 = std::min(x0 + 1, r.right - 1), y1 = std::min(y0 + 1, r.bottom - 1);
  uint32_t fx = static_cast<uint32_t>(x >> 8) & 0xFF, fy = static_cast<uint32_t>(y >> 8) & 0xFF;
  const uint32_t* row0 = &image.pixels[static_cast<size_t>(y0) * image.width];
  const uint32_t* row1 = &image.pixels[static_cast<size_t>(y1) * image.width];
  uint32_t p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
  // Weights out of 256 that sum to exactly 256, so flat colours stay exact.
  uint32_t w00 = ((256 - fx) * (256 - fy) + 128) >> 8, w10 = (fx * (256 - fy) + 128) >> 8;
  uint32_t w01 = ((256 - fx) * fy + 128) >> 8, w11 = 256 - w00 - w10 - w01;
  // Two channels at a time: red and blue, then alpha and green (each sum stays below 2^32).
  uint32_t rb = (p00 & 0xFF00FF) * w00 + (p10 & 0xFF00FF) * w10 + (p01 & 0xFF00FF) * w01 + (p11 & 0xFF00FF) * w11;
  uint32_t ag = (p00 >> 8 & 0xFF00FF) * w00 + (p10 >> 8 & 0xFF00FF) * w10 + (p01 >> 8 & 0xFF00FF) * w01 +
                (p11 >> 8 & 0xFF00FF) * w11;
  return (rb >> 8 & 0xFF00FF) | (ag & 0xFF00FF00);
}

int32_t Fixed(float v) { return static_cast<int32_t>(std::lround(v * 65536.0f)); }

int EvenCeil(float v) {
  int n = static_cast<int>(std::ceil(v - 1e-4f));
  return n + (n & 1);
}
}  // namespace

stImage TransformSprite(const stImage& image, const stRect& source, int w, int h, float rotation, int halfX,
                        int halfY) {
  stImage out;
  stRect src{std::max(source.left, 0), std::max(source.top, 0), std::min(source.right, image.width),
             std::min(source.bottom, image.height)};
  if (w <= 0 || h <= 0 || src.IsEmpty() || !std::isfinite(rotation)) return out;
  float c = std::cos(rotation), s = std::sin(rotation);
  if (rotation == 0.0f) {
    out.width = w + (w & 1);
    out.height = h + (h & 1);
  } else {
    out.width = EvenCeil(std::fabs(w * c) + std::fabs(h * s)) + 2;
    out.height = EvenCeil(std::fabs(w * s) + std::fabs(h * c)) + 2;
  }
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  float scaleX = static_cast<float>(src.Width()) / w, scaleY = static_cast<float>(src.Height()) / h;
  float halfW = w * 0.5f, halfH = h * 0.5f;
  float centreX = out.width * 0.5f + halfX * 0.5f, centreY = out.height * 0.5f + halfY * 0.5f;
  int32_t loX = src.left << 16, hiX = (src.right - 1) << 16, loY = src.top << 16, hiY = (src.bottom - 1) << 16;
  // Pixels whose centres fall inside the turned rectangle, row by row; u, v (the position in the
  // unturned rectangle) change linearly along a row, so each row is narrowed to that span first.
  for (int j = 0; j < out.height; ++j) {
    float dy = j + 0.5f - centreY;
    float dx0 = 0.5f - centreX;
    float u0 = dx0 * c + dy * s, v0 = -dx0 * s + dy * c;
    int first = 0, last = out.width - 1;
    auto narrow = [&](float f0, float df, float lo, float hi) {
      if (df == 0.0f) {
        if (f0 < lo || f0 >= hi) last = -1;
        return;
      }
      float a = (lo - f0) / df, b = (hi - f0) / df;
      if (a > b) std::swap(a, b);
      // Clamped before the conversion: near a quarter turn df is tiny and a, b far out of range.
      const float limit = static_cast<float>(out.width) + 2.0f;
      first = std::max(first, static_cast<int>(std::floor(std::clamp(a, -limit, limit))) - 1);
      last = std::min(last, static_cast<int>(std::ceil(std::clamp(b, -limit, limit))) + 1);
    };
    narrow(u0, c, -halfW, halfW);
    narrow(v0, -s, -halfH, halfH);
    uint32_t* row = &out.pixels[static_cast<size_t>(j) * out.width];
    if (first > last) continue;
    float tx0 = src.left + (u0 + first * c + halfW) * scaleX - 0.5f;
    float ty0 = src.top + (v0 - first * s + halfH) * scaleY - 0.5f;
    int32_t tx = Fixed(tx0), ty = Fixed(ty0), dtx = Fixed(c * scaleX), dty = Fixed(-s * scaleY);
    for (int i = first; i <= last; ++i, tx += dtx, ty += dty) {
      float u = u0 + i * c, v = v0 - i * s;
      if (u < -halfW || u >= halfW || v < -halfH || v >= halfH) continue;
      row[i] = Sample(image, src, tx, ty, loX, hiX, loY, hiY);
    }
  }
  return out;
}

int CSpriteCache::HeadingStep(float rotation) {
  // The remainder first: headings far past a full turn stay in range of the rounding.
  const double turns = std::remainder(static_cast<double>(rotation), 2.0 * M_PI) / (2.0 * M_PI);
  const long step = std::lround(turns * HEADING_STEPS);
  return static_cast<int>(((step % HEADING_STEPS) + HEADING_STEPS) % HEADING_STEPS);
}

float CSpriteCache::StepAngle(int step) {
  return static_cast<float>(2.0 * M_PI * static_cast<double>(step) / HEADING_STEPS);
}

size_t CSpriteCache::stKeyHash::operator()(const stKey& k) const {
  uint64_t h = k.textureId * 0x9E3779B97F4A7C15ull;
  for (int v : {k.left, k.top, k.right, k.bottom, k.w, k.h, k.headingStep, k.halfX * 2 + k.halfY})
    h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

CTexture* CSpriteCache::Get(CRenderDevice& device, const stKey& key, const stImage& source) {
  auto found = m_Entries.find(key);
  if (found != m_Entries.end()) {
    m_Use.splice(m_Use.begin(), m_Use, found->second.use);
    return found->second.texture;
  }
  stImage picture = TransformSprite(source, stRect{key.left, key.top, key.right, key.bottom}, key.w, key.h,
                                    StepAngle(key.headingStep), key.halfX, key.halfY);
  if (picture.pixels.empty()) return nullptr;
  CTexture* texture = device.CreateTexture(picture, false);
  if (texture == nullptr) return nullptr;
  ++m_Made;
  size_t bytes = picture.pixels.size() * 4;
  while (m_Bytes + bytes > m_Budget && !m_Use.empty()) {
    auto oldest = m_Entries.find(m_Use.back());
    m_Bytes -= oldest->second.bytes;
    delete oldest->second.texture;
    m_Entries.erase(oldest);
    m_Use.pop_back();
  }
  m_Use.push_front(key);
  m_Entries.emplace(key, stEntry{texture, bytes, m_Use.begin()});
  m_Bytes += bytes;
  return texture;
}

void CSpriteCache::Forget(uint64_t textureId) {
  std::vector<CTexture*> doomed;
  for (auto it = m_Entries.begin(); it != m_Entries.end();) {
    if (it->first.textureId == textureId) {
      doomed.push_back(it->second.texture);
      m_Bytes -= it->second.bytes;
      m_Use.erase(it->second.use);
      it = m_Entries.erase(it);
    } else {
      ++it;
    }
  }
  for (CTexture* t : doomed) delete t;
}

void CSpriteCache::Clear() {
  std::vector<CTexture*> doomed;
  for (auto& entry : m_Entries) doomed.push_back(entry.second.texture);
  m_Entries.clear();
  m_Use.clear();
  m_Bytes = 0;
  for (CTexture* t : doomed) delete t;
}
