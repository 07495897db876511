/*
 * Draws the tile set procedurally and packs it into one atlas. BuildTileAtlas walks the cell
 * indices, has DrawTile paint a small canvas for those in use, and copies it into its cell with a
 * one-pixel border. Tiles usually start with a full-surface texture from a per-pixel function,
 * then add shapes on top, so the base has to come first. Fixed seeds per tile keep the textures
 * different from one another.
 */
#include "tools/imagegen/TileArt.h"

#include <cmath>
#include <functional>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"
#include "tools/tileset/TileSet.h"

using namespace tileset;

namespace {

constexpr int kArt = kCellSize - 2;  // the 14 x 14 pixels the game draws

using PixelFn = std::function<stColor(float x, float y)>;

void Paint(CCanvas& c, const PixelFn& fn) {
  // Samples at pixel centres, so x and y run from 0.5 to 13.5. The pixel's present colour is
  // ignored, so this replaces what was there.
  c.Shade([&](int x, int y, stColor) { return fn(x + 0.5f, y + 0.5f); });
}

// Mixes fine per-pixel grain with broader blotches that weigh 1.5 times as much. The two use
// different seeds so that their patterns don't share one.
stColor Noisy(stColor base, float x, float y, uint32_t seed, float amount) {
  float n = HashNoise(static_cast<int>(x), static_cast<int>(y), seed) - 0.5f;
  float f = FractalNoise(x * 0.35f, y * 0.35f, seed + 7) - 0.5f;
  return Scale(base, 1.0f + n * amount + f * amount * 1.5f);
}

// Plate seams: light top and left edge, dark bottom and right, so tiles read as panels.
stColor Seams(stColor c, float x, float y, float light, float dark) {
  // Tested first, so the top right and bottom left corners come out light. Each seam is one pixel
  // wide.
  if (y < 1.0f || x < 1.0f) return Scale(c, 1.0f + light);
  if (y > kArt - 1.0f || x > kArt - 1.0f) return Scale(c, 1.0f - dark);
  return c;
}

void Metal(CCanvas& c, uint32_t seed) {
  Paint(c, [&](float x, float y) { return Seams(Noisy(Rgb(0x5d6874), x, y, seed, 0.10f), x, y, 0.18f, 0.30f); });
}

void Rivets(CCanvas& c, stColor color) {
  for (stVec2 p : {stVec2{2.6f, 2.6f}, stVec2{11.4f, 2.6f}, stVec2{2.6f, 11.4f}, stVec2{11.4f, 11.4f}}) {
    // The offset shadow goes down before the rivet, and the highlight is shifted the other way to
    // suggest light from the upper left.
    c.Fill(Circle(p + stVec2{0.3f, 0.4f}, 1.0f), Rgb(0x1c2126, 0.6f));
    c.Fill(Circle(p, 0.9f), Radial(p - stVec2{0.3f, 0.3f}, 1.2f, Scale(color, 1.5f), color));
  }
}

void Asphalt(CCanvas& c, uint32_t seed) {
  Paint(c, [&](float x, float y) {
    stColor base = Noisy(Rgb(0x3b3c40), x, y, seed, 0.16f);
    // A separate seed places bright flecks independently of the grain.
    if (HashNoise(static_cast<int>(x), static_cast<int>(y), seed + 99) > 0.93f) base = Scale(base, 1.35f);
    return base;
  });
}

void Stone(CCanvas& c, uint32_t seed, bool moss) {
  Paint(c, [&](float x, float y) {
    // Splits the tile into four 7 x 7 blocks, each with its own brightness.
    int bx = x < 7 ? 0 : 1, by = y < 7 ? 0 : 1;
    float shade = 0.9f + 0.2f * HashNoise(bx, by, seed);
    stColor base = Scale(Noisy(Rgb(0x4b524c), x, y, seed, 0.14f), shade);
    float lx = std::fmod(x, 7.0f), ly = std::fmod(y, 7.0f);
    // Joint pixels return early, so moss further down can't grow over the gaps. With centres at
    // 0.5 to 6.5 within a block, the joint is its first row and column and the softer shade its
    // last.
    if (lx < 0.9f || ly < 0.9f) return Scale(base, 0.55f);
    if (lx > 6.2f || ly > 6.2f) return Scale(base, 0.8f);
    if (moss && FractalNoise(x * 0.3f, y * 0.3f, seed + 3) > 0.55f) return Mix(base, Rgb(0x3f6b32), 0.7f);
    return base;
  });
}

void Arrow(CCanvas& c, float angle) {
  Asphalt(c, 41);
  // The chevron is defined around the origin pointing to +x, so this turns it about the middle of
  // the 14 x 14 tile.
  c.SetTransform({7, 7}, 1.0f, angle);
  Sdf chevron = Polygon({{-3.5f, -5.0f}, {1.5f, 0.0f}, {-3.5f, 5.0f}, {-1.2f, 5.0f}, {3.8f, 0.0f}, {-1.2f, -5.0f}});
  c.Fill(chevron, Rgb(0xe8d24a));
  // Later drawing on this canvas expects plain pixel coordinates.
  c.ResetTransform();
}

// A raised wall block: its own texture, bevels on the sides that face open floor.
void Wall(CCanvas& c, uint16_t set, int mask) {
  // A set bit means that side joins another wall and gets no bevel. Mask 5 (north and south)
  // leaves bevels on east and west.
  bool n = mask & 1, e = mask & 2, s = mask & 4, w = mask & 8;
  Paint(c, [&](float x, float y) {
    stColor top;
    switch (set) {
      case T_WALL_STEEL: {
        top = Noisy(Rgb(0x7c8896), x, y, 11, 0.08f);
        // Marks both diagonals as a cross brace. At pixel centres these differences are whole
        // numbers, so the lines are one pixel wide.
        float d1 = std::fabs(x - y), d2 = std::fabs(x + y - kArt);
        if (d1 < 0.8f || d2 < 0.8f) top = Scale(top, 0.82f);
        break;
      }
      case T_WALL_BRICK: {
        // Four courses of 3.5 pixels, with odd ones moved by half of a 7-pixel brick. At (0.5,
        // 4.5) the row is 1 and lx is 4, the middle of a brick rather than a joint.
        int row = static_cast<int>(y / 3.5f);
        float off = (row % 2) ? 3.5f : 0.0f;
        float lx = std::fmod(x + off, 7.0f), ly = std::fmod(y, 3.5f);
        // The row is added to the seed so that courses don't repeat the same grain.
        top = Noisy(Rgb(0x8e4a30), x, y, 12 + row, 0.15f);
        if (lx < 0.8f || ly < 0.7f) top = Rgb(0x4a3a30);
        break;
      }
      case T_WALL_CONCRETE: {
        top = Noisy(Rgb(0xa9a79e), x, y, 13, 0.10f);
        break;
      }
      default: {  // hedge: dark crystal with glowing veins
        top = Noisy(Rgb(0x1d4a44), x, y, 14, 0.12f);
        // Veins lie where the outer sine is near zero; the inner sine bends them as y changes.
        float vein = std::fabs(std::sin(x * 0.9f + std::sin(y * 0.7f) * 1.8f));
        if (vein < 0.12f) top = Mix(top, Rgb(0x5df2c0), 0.75f);
        break;
      }
    }
    // Covers two pixels per side: centres 0.5 and 1.5 at the top and left, 12.5 and 13.5 at the
    // bottom and right.
    const float bevel = 2.2f;
    bool exposedN = !n && y < bevel, exposedW = !w && x < bevel;
    bool exposedS = !s && y > kArt - bevel, exposedE = !e && x > kArt - bevel;
    // Dark wins where a lit side meets a shaded one, such as the top right corner of a lone block.
    if (exposedS || exposedE) {
      top = Scale(top, 0.55f);
    } else if (exposedN || exposedW) {
      top = Scale(top, 1.35f);
    }
    if (set == T_WALL_CONCRETE && (exposedN || exposedS || exposedE || exposedW)) {
      // Stripes run along the exposed side. Corner pixels belong to two sides and follow x.
      float along = (exposedN || exposedS) ? x : y;
      bool red = static_cast<int>(along / 3.5f) % 2 == 0;
      // Mixing at 0.8 lets a fifth of the bevel shading show through the paint.
      top = Mix(top, red ? Rgb(0xc8322a) : Rgb(0xf0f0ea), 0.8f);
    }
    if (set == T_WALL_HEDGE && (exposedN || exposedS || exposedE || exposedW)) top = Mix(top, Rgb(0x3fe0a8), 0.35f);
    return top;
  });
  // Mask 15 is a block enclosed on four sides; leaving out its rivets keeps large steel areas
  // plain.
  if (set == T_WALL_STEEL && mask != 15) Rivets(c, Rgb(0x8d99a6));
}

void DrawTile(CCanvas& c, int index) {
  switch (index) {
    case T_METAL: Metal(c, 1); break;
    case T_METAL_RIVET: Metal(c, 2); Rivets(c, Rgb(0x707b87)); break;
    case T_GRATING:
      Paint(c, [](float x, float y) {
        // Bars repeat every 3.5 pixels, four times across the tile, so the grid carries on into
        // the next one.
        float lx = std::fmod(x, 3.5f), ly = std::fmod(y, 3.5f);
        if (lx < 1.0f || ly < 1.0f) return Noisy(Rgb(0x5a626c), x, y, 3, 0.1f);
        return Rgb(0x16191d);
      });
      break;
    case T_RUST:
      Paint(c, [](float x, float y) {
        stColor base = Noisy(Rgb(0x7b4b2f), x, y, 4, 0.18f);
        if (FractalNoise(x * 0.25f, y * 0.25f, 44) > 0.62f) base = Mix(base, Rgb(0x4a2c1d), 0.6f);
        return base;
      });
      break;
    case T_RUST_PLATE:
      Paint(c, [](float x, float y) { return Seams(Noisy(Rgb(0x6a4634), x, y, 5, 0.14f), x, y, 0.2f, 0.35f); });
      Rivets(c, Rgb(0x8a5a3e));
      break;
    case T_ASPHALT: Asphalt(c, 6); break;
    case T_ASPHALT_CRACKED:
      Asphalt(c, 7);
      // The three strokes meet at (6, 7), giving one crack that forks.
      c.Fill(Capsule({2, 3}, {6, 7}, 0.45f), Rgb(0x1e1e20));
      c.Fill(Capsule({6, 7}, {5.5f, 12}, 0.4f), Rgb(0x1e1e20));
      c.Fill(Capsule({6, 7}, {11, 9}, 0.35f), Rgb(0x1e1e20));
      break;
    case T_STONE: Stone(c, 8, false); break;
    case T_STONE_MOSS: Stone(c, 9, true); break;
    case T_GRASS:
      Paint(c, [](float x, float y) {
        stColor base = Noisy(Rgb(0x3f7a34), x, y, 10, 0.25f);
        if (HashNoise(static_cast<int>(x), static_cast<int>(y), 77) > 0.85f) base = Rgb(0x5c9a48);
        return base;
      });
      break;
    case T_SPAWN_PAD:
      Metal(c, 12);
      c.Fill(Circle({7, 7}, 6.2f), Rgb(0x23303a));
      c.Fill(Ring({7, 7}, 5.0f, 1.3f), Rgb(0x42d8ff));
      c.Glow({7, 7}, 6.5f, Rgb(0x42d8ff, 0.35f));
      c.Fill(Circle({7, 7}, 1.6f), Rgb(0xbff4ff));
      break;
    case T_HAZARD:
      Paint(c, [](float x, float y) {
        // The stripe pattern repeats every 7 units of x + y. The tile is 14 wide and high, so
        // stripes line up with those of neighbouring hazard tiles.
        bool band = static_cast<int>(std::floor((x + y) / 3.5f)) % 2 == 0;
        return Noisy(band ? Rgb(0xe0b82a) : Rgb(0x22221f), x, y, 13, 0.08f);
      });
      break;
    case T_CHECKER:
      Paint(c, [](float x, float y) {
        // Two squares fit each way, so the pattern continues across tiles.
        bool white = (static_cast<int>(x / 7.0f) + static_cast<int>(y / 7.0f)) % 2 == 0;
        return white ? Rgb(0xeeeeea) : Rgb(0x161616);
      });
      break;
    case T_KERB_H:
    case T_KERB_V:
      Paint(c, [index](float x, float y) {
        // The colour changes along the kerb's own direction, in two 7-pixel blocks.
        float along = index == T_KERB_H ? x : y;
        bool red = static_cast<int>(along / 7.0f) % 2 == 0;
        return Noisy(red ? Rgb(0xc62f28) : Rgb(0xeeeee6), x, y, 15, 0.06f);
      });
      break;
    case T_VENT:
      Metal(c, 16);
      // Slots are centred at y = 3.2, 5.8, 8.4 and 11.
      for (int i = 0; i < 4; ++i) c.Fill(Box({7, 3.2f + i * 2.6f}, {4.8f, 0.7f}, 0.5f), Rgb(0x121518));
      break;
    case T_LANE_H:
      Asphalt(c, 17);
      c.Fill(Box({7, 7}, {4.5f, 0.9f}), Rgb(0xe6e6dc));
      break;
    case T_LANE_V:
      Asphalt(c, 18);
      c.Fill(Box({7, 7}, {0.9f, 4.5f}), Rgb(0xe6e6dc));
      break;
    case T_ARROW_RIGHT: Arrow(c, 0.0f); break;
    // Y grows downwards, so a positive quarter turn points down.
    case T_ARROW_DOWN: Arrow(c, 1.5707964f); break;
    case T_ARROW_LEFT: Arrow(c, 3.1415927f); break;
    case T_ARROW_UP: Arrow(c, -1.5707964f); break;
    case T_LAMP:
      Metal(c, 19);
      c.Fill(Circle({7, 7}, 3.0f), Rgb(0x2a2a26));
      c.Fill(Circle({7, 7}, 2.2f), Radial({6.4f, 6.4f}, 2.5f, Rgb(0xfff6c0), Rgb(0xffb030)));
      c.Glow({7, 7}, 7.0f, Rgb(0xffc040, 0.45f));
      break;
    case T_PLATE_YELLOW:
      Metal(c, 20);
      c.Fill(Outline(Box({7, 7}, {5.2f, 5.2f}, 1.0f), 1.1f), Rgb(0xd8b830));
      break;
    case T_DRAIN:
      Metal(c, 21);
      c.Fill(Circle({7, 7}, 4.6f), Rgb(0x14171a));
      for (int i = 0; i < 3; ++i) c.Fill(Box({7, 5.0f + i * 2.0f}, {3.6f, 0.45f}), Rgb(0x6a7480));
      break;
    case T_RUST_HAZARD:
      Paint(c, [](float x, float y) {
        // Uses x - y, so these stripes slope the other way from the plain hazard tile. Adding 14
        // keeps the value positive, as x - y is at least -13.
        bool band = static_cast<int>(std::floor((x - y + 14) / 3.5f)) % 2 == 0;
        stColor base = Noisy(band ? Rgb(0xb08a26) : Rgb(0x2a2119), x, y, 22, 0.18f);
        if (FractalNoise(x * 0.3f, y * 0.3f, 23) > 0.6f) base = Mix(base, Rgb(0x6b3f24), 0.6f);
        return base;
      });
      break;
    case T_STONE_GLYPH:
      Stone(c, 24, false);
      c.Fill(Ring({7, 7}, 4.2f, 0.9f), Rgb(0x58e8b8, 0.85f));
      c.Fill(Box({7, 7}, {0.45f, 3.0f}), Rgb(0x58e8b8, 0.85f));
      c.Glow({7, 7}, 6.0f, Rgb(0x58e8b8, 0.25f));
      break;
    case T_OIL:
      Asphalt(c, 25);
      c.Fill(Union(Ellipse({6, 7}, {4.5f, 3.2f}), Circle({9.5f, 9}, 2.2f)), Rgb(0x101014, 0.85f));
      c.Fill(Ellipse({5, 6}, {1.6f, 0.8f}), Rgb(0x4a4a80, 0.5f));
      break;
    default:
      // Wall indices come in runs of 16, one per neighbour mask. Offset 21 gives the set that
      // starts at 16 and mask 5. Wall compares the set with the T_WALL constants, so these must
      // stay on 16-step boundaries.
      if (index >= T_WALL_STEEL && index < T_TILE_END) {
        int set = T_WALL_STEEL + ((index - T_WALL_STEEL) / 16) * 16;
        Wall(c, static_cast<uint16_t>(set), (index - T_WALL_STEEL) % 16);
      }
      break;
  }
}

}  // namespace

CCanvas BuildTileAtlas() {
  CCanvas atlas(kAtlasWidth, kAtlasHeight);
  for (int index = 0; index < kColumns * kCellsPerColumn; ++index) {
    // Indices between the floor tiles and the first wall are skipped, and their cells keep the
    // atlas's initial content.
    bool used = index < T_FLOOR_COUNT || (index >= T_WALL_STEEL && index < T_TILE_END);
    if (!used) continue;
    CCanvas art(kArt, kArt);
    DrawTile(art, index);
    // Cells fill a column from top to bottom before moving to the next one.
    int cx = (index / kCellsPerColumn) * kCellSize, cy = (index % kCellsPerColumn) * kCellSize;
    // The border pixel repeats the art's edge so that filtering at the inset never picks up
    // the neighbouring cell.
    for (int y = 0; y < kCellSize; ++y) {
      for (int x = 0; x < kCellSize; ++x) {
        // Shifts by one pixel and clamps to the art. In a 16-pixel cell, x = 0 and 1 both read
        // column 0, while 14 and 15 both read column 13.
        int sx = std::min(std::max(x - 1, 0), kArt - 1), sy = std::min(std::max(y - 1, 0), kArt - 1);
        stColor p = art.Get(sx, sy);
        // Forces used cells to be opaque, whatever alpha the layers left in the art.
        p.a = 1.0f;
        atlas.Set(cx + x, cy + y, p);
      }
    }
  }
  return atlas;
}
