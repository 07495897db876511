#pragma once
#include <cstdint>
#include <vector>

#include "platform/sdl/Geometry.h"
#include "platform/sdl/Image.h"

// Point sprites drawn on the CPU into a transparent layer that is then blended over the picture
// once, for renderers that would otherwise rasterise two triangles per point (the software
// renderer). Each point is a square of the point size centred on it, covering the pixels from
// its snapped corners as the renderer's triangles do, sampled from the texture without
// filtering and modulated by the point's colour; points are blended over each other in order.
// The layer keeps straight alpha, so one alpha blend of it over a picture gives what blending
// the points one by one would ("over" is associative; to 8-bit rounding).
class CPointRaster {
 public:
  // Rows per band: the layer is cleared and blended band by band, each only as wide as the
  // points in it.
  static constexpr int BAND_ROWS = 16;

  // A new, empty layer of width x height ARGB pixels, pitch pixels per row. Nothing of it is
  // read or written outside the bands the points touch.
  void Begin(uint32_t* pixels, int pitch, int width, int height);
  // texture null: untextured points. blend false: each point replaces what is under it (an
  // opaque texture drawn without blending).
  void Draw(const stImage* texture, bool blend, const stPointVertex* points, int count, float pointSize);
  bool IsEmpty() const;
  // The parts of the layer holding points (transparent elsewhere), band by band.
  std::vector<stRect> GetBands() const;

 private:
  void Widen(int band, int left, int right);  // clears what the band newly takes in

  uint32_t* m_Pixels = nullptr;
  int m_Pitch = 0, m_Width = 0, m_Height = 0;
  std::vector<int> m_Left, m_Right;  // each band's cleared columns, right exclusive
};
