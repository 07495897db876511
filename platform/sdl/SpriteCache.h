#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <tuple>

#include "platform/sdl/Geometry.h"
#include "platform/sdl/Image.h"

class CRenderDevice;
class CTexture;

// The source part of an image stretched to w x h and turned by rotation radians (clockwise on
// screen) about the centre of that rectangle, sampled bilinearly; outside it is transparent.
// The centre lies at (result width / 2 + halfX / 2, result height / 2 + halfY / 2) of the result,
// halfX and halfY being 0 or 1 (the centre on a pixel corner or half-way between).
stImage TransformSprite(const stImage& image, const stRect& source, int w, int h, float rotation, int halfX,
                        int halfY);

// Stretched and rotated copies of sprite pictures for renderers that would otherwise transform
// every sprite on every draw (the software renderer). Each copy is made once and drawn as a
// plain blit until the least recently used copies leave the bounded cache.
class CSpriteCache {
 public:
  explicit CSpriteCache(size_t byteBudget) : m_Budget(byteBudget) {}
  ~CSpriteCache() { Clear(); }
  CSpriteCache(const CSpriteCache&) = delete;
  CSpriteCache& operator=(const CSpriteCache&) = delete;

  struct stKey {
    uint64_t textureId;
    int left, top, right, bottom, w, h;
    uint32_t rotationBits;
    int halfX, halfY;
    bool operator<(const stKey& o) const {
      return std::tie(textureId, left, top, right, bottom, w, h, rotationBits, halfX, halfY) <
             std::tie(o.textureId, o.left, o.top, o.right, o.bottom, o.w, o.h, o.rotationBits, o.halfX, o.halfY);
    }
  };
  // The copy for the key, made from the source image on first use; null when it cannot be made.
  CTexture* Get(CRenderDevice& device, const stKey& key, const stImage& source, float rotation);
  void Forget(uint64_t textureId);  // every copy of that texture
  void Clear();
  size_t GetBytes() const { return m_Bytes; }
  size_t GetCount() const { return m_Entries.size(); }

 private:
  struct stEntry {
    CTexture* texture;
    size_t bytes;
    std::list<stKey>::iterator use;
  };
  size_t m_Budget;
  size_t m_Bytes = 0;
  std::map<stKey, stEntry> m_Entries;
  std::list<stKey> m_Use;  // most recently used first
};
