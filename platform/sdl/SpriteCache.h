#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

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
// plain blit until the least recently used copies leave the bounded cache. Headings are kept
// to the nearest 1/HEADING_STEPS turn, so a turning sprite finds its copies again instead of
// making a new one for every float it is drawn at.
class CSpriteCache {
 public:
  static constexpr int HEADING_STEPS = 256;
  // The step (0 to HEADING_STEPS - 1) nearest to a finite heading in radians, and back.
  static int HeadingStep(float rotation);
  static float StepAngle(int step);

  explicit CSpriteCache(size_t byteBudget) : m_Budget(byteBudget) {}
  ~CSpriteCache() { Clear(); }
  CSpriteCache(const CSpriteCache&) = delete;
  CSpriteCache& operator=(const CSpriteCache&) = delete;

  struct stKey {
    uint64_t textureId;
    int left, top, right, bottom, w, h;
    int headingStep;
    int halfX, halfY;
    bool operator==(const stKey& o) const = default;
  };
  // The copy for the key, made from the source image on first use; null when it cannot be made.
  CTexture* Get(CRenderDevice& device, const stKey& key, const stImage& source);
  void Forget(uint64_t textureId);  // every copy of that texture
  void Clear();
  size_t GetBytes() const { return m_Bytes; }
  size_t GetBudget() const { return m_Budget; }
  size_t GetCount() const { return m_Entries.size(); }
  // Copies made since the cache was built (each one a miss).
  uint64_t GetMade() const { return m_Made; }

 private:
  struct stKeyHash {
    size_t operator()(const stKey& k) const;
  };
  struct stEntry {
    CTexture* texture;
    size_t bytes;
    std::list<stKey>::iterator use;
  };
  size_t m_Budget;
  size_t m_Bytes = 0;
  uint64_t m_Made = 0;
  std::unordered_map<stKey, stEntry, stKeyHash> m_Entries;
  std::list<stKey> m_Use;  // most recently used first
};
