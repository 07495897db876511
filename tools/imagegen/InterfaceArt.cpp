/*
 * Composes the interface images from shapes, gradients and text and saves them below the given
 * folder. An image is layered on its own canvas from back to front, so the order of the calls
 * decides what covers what. Shapes are placed in plain pixel coordinates; only the weapon icons
 * set a transform, to fit the shared sprite functions onto a small plate. The bars, the main panel
 * and the score board are saved with the magenta key, the other PNGs with real alpha, and the
 * particle as DDS.
 */
#include "tools/imagegen/InterfaceArt.h"

#include <cmath>

#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/ImageFile.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/SpriteArt.h"
#include "tools/imagegen/TextPainter.h"

namespace {

constexpr float kPi = 3.14159265f;

// Box is given a centre and half sizes, so this covers (0, 0) to (w, h).
Sdf Panel(float w, float h, float rounding) { return Box({w / 2, h / 2}, {w / 2, h / 2}, rounding); }

// Draws a dark recessed slot with scale marks along its top and bottom edges. Hud places two of
// them, one above the other.
void Trough(CCanvas& c, float x0, float y0, float x1, float y1) {
  Sdf box = Box({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 3.0f);
  c.Fill(box, Linear({0, y0}, {0, y1}, Rgb(0x050607), Rgb(0x111418)));
  c.Fill(Outline(box, 1.2f), Rgb(0x4f5b68));
  for (int i = 0; i <= 10; ++i) {
    // The marks are inset by 4 at both ends. For x0 136 and x1 794 they run from 140 to 790 in
    // steps of 65, a span of 650 that equals the width of the images made by Bar.
    float x = x0 + 4 + (x1 - x0 - 8) * i / 10.0f;
    c.Fill(Box({x, y0 + 1.0f}, {0.5f, 1.0f}), Rgb(0x8a98a8));
    c.Fill(Box({x, y1 - 1.0f}, {0.5f, 1.0f}), Rgb(0x8a98a8));
  }
}

void Bar(const std::string& path, unsigned light, unsigned mid, unsigned dark) {
  CCanvas bar(650, 20);
  bar.Fill(Panel(650, 20, 0), [=](stVec2 p) {
    float t = p.y / 20.0f;
    // Two gradients meet at t 0.35, which is y 7: light to mid above it, mid to dark below. At y
    // 10, t is 0.5 and the second mix stands at 0.15 / 0.65, about 0.23.
    stColor c = t < 0.35f ? Mix(Rgb(light), Rgb(mid), t / 0.35f) : Mix(Rgb(mid), Rgb(dark), (t - 0.35f) / 0.65f);
    // The top two rows are mixed halfway to white and the bottom two darkened, which gives the bar
    // a rounded look.
    if (p.y < 2.0f) c = Mix(c, Rgb(0xffffff), 0.5f);
    if (p.y > 18.0f) c = Scale(c, 0.6f);
    return c;
  });
  SavePng(bar, path, EKeying::Keyed);
}

void Hud(const std::string& dir, const stFonts& fonts) {
  CCanvas hud(800, 80);
  // The square box starts at y 8 and the rounded one at y 0, so their union has rounded corners at
  // the top only.
  Sdf panel = Union(Box({400, 44}, {400, 36}), Box({400, 40}, {400, 40}, 7.0f));
  hud.Fill(panel, [](stVec2 p) {
    stColor c = Mix(Rgb(0x343c46), Rgb(0x12161a), p.y / 80.0f);
    // The noise is centred on zero, so n stays within -0.5..0.5 and the brightness within about
    // 0.91..1.09.
    float n = FractalNoise(p.x * 0.08f, p.y * 0.08f, 5) - 0.5f;
    return Scale(c, 1.0f + n * 0.18f);
  });
  hud.Fill(Box({400, 1.5f}, {393, 1.2f}), Rgb(0x8a9aac));
  for (int x = 16; x < 800; x += 64) hud.Fill(Circle({static_cast<float>(x), 5.5f}, 1.3f), Rgb(0x6a7888));
  // A dark backing for both labels; it shares their centre, x 66, and ends before the slots begin
  // at 136.
  hud.Fill(Box({66, 40}, {58, 34}, 5.0f), Rgb(0x0c0f12, 0.6f));
  Trough(hud, 136, 8, 794, 36);
  Trough(hud, 136, 46, 794, 74);
  CTextPainter label(fonts.bold, 15);
  label.DrawCentred(hud, "ENERGY", 66, 13, Solid(Rgb(0x7fe0ff)));
  label.DrawCentred(hud, "ARMOR", 66, 51, Solid(Rgb(0xffa860)));
  SavePng(hud, dir + "/hud.png", EKeying::Keyed);
}

void ScoreBoard(const std::string& dir, const stFonts& fonts) {
  CCanvas board(300, 400);
  Sdf panel = Panel(300, 400, 12.0f);
  board.Fill(panel, Linear({0, 0}, {0, 400}, Rgb(0x18242e, 0.9f), Rgb(0x0a1016, 0.9f)));
  board.Fill(Grow(Outline(panel, 0.0f), -1.0f), Rgb(0x5a8ab0));
  board.Fill(Box({150, 17}, {130, 0.6f}), Rgb(0x5a8ab0, 0.8f));
  CTextPainter title(fonts.bold, 11);
  title.DrawCentred(board, "SCORES", 150, 3, Solid(Rgb(0xa8d0f0)));
  SavePng(board, dir + "/ScoreBG.png", EKeying::Keyed);
}

void Minimap(const std::string& dir) {
  CCanvas map(140, 140);
  stVec2 c{70, 70};
  // Radius 69 leaves one pixel free around the disc for its soft edge.
  map.Fill(Circle(c, 69.0f), Radial(c, 69.0f, Rgb(0x0c2418, 0.8f), Rgb(0x06140c, 0.85f)));
  for (float r : {22.0f, 44.0f}) map.Fill(Ring(c, r, 1.0f), Rgb(0x30ff80, 0.3f));
  map.Fill(Box(c, {65, 0.5f}), Rgb(0x30ff80, 0.25f));
  map.Fill(Box(c, {0.5f, 65}), Rgb(0x30ff80, 0.25f));
  // A sweep wedge that starts straight up and runs 0.9 radians clockwise, as y points down. The
  // function returns only -1 or 1, not a real distance, which gives full or no coverage and so
  // hard sides.
  map.Fill(Intersect(Circle(c, 66.0f), [c](stVec2 p) {
             float a = std::atan2(p.y - c.y, p.x - c.x);
             return (a > -kPi / 2 && a < -kPi / 2 + 0.9f) ? -1.0f : 1.0f;
           }),
           [c](stVec2 p) {
             // Shifting by a quarter turn makes the angle 0 at the wedge's upright side. Alpha
             // falls from 0.25 there to 0.125 at 0.45 radians and 0 at 0.9.
             float a = std::atan2(p.y - c.y, p.x - c.x) + kPi / 2;
             return Rgb(0x40ff90, 0.25f * (1.0f - a / 0.9f));
           });
  // The rim goes on after the wedge, whose outer edge lies at radius 66, so that it covers the
  // join.
  map.Fill(Ring(c, 67.5f, 3.0f), Rgb(0x3aa870));
  map.Fill(Ring(c, 66.0f, 0.8f), Rgb(0x9affc8, 0.7f));
  SavePng(map, dir + "/minimap.png", EKeying::Alpha);

  CCanvas player(24, 24);
  // The arrow points up the image, with its notch at the bottom. The grown copy drawn first
  // remains visible around it as a dark outline.
  Sdf arrow = Polygon({{12, 1.5f}, {20.5f, 21}, {12, 16.5f}, {3.5f, 21}});
  player.Fill(Grow(arrow, 1.0f), Rgb(0x1a1a10));
  player.Fill(arrow, Linear({12, 2}, {12, 20}, Rgb(0xfff8c0), Rgb(0xf0c030)));
  SavePng(player, dir + "/mm_player.png", EKeying::Alpha);

  CCanvas enemy(16, 16);
  enemy.Glow({8, 8}, 8.0f, Rgb(0xff3020, 0.8f));
  enemy.Fill(Circle({8, 8}, 4.0f), Radial({7, 7}, 4.5f, Rgb(0xffc0b0), Rgb(0xe02010)));
  SavePng(enemy, dir + "/mm_enemy.png", EKeying::Alpha);
}

void WeaponDisplay(const std::string& dir) {
  CCanvas panel(240, 50);
  Sdf shape = Panel(240, 50, 7.0f);
  panel.Fill(shape, Linear({0, 0}, {0, 50}, Rgb(0x262e38, 0.88f), Rgb(0x0e1216, 0.88f)));
  panel.Fill(Grow(Outline(shape, 0.0f), -0.8f), Rgb(0x6a7a8c));
  panel.Fill(Box({120, 2.5f}, {112, 0.6f}), Rgb(0xa0b0c0, 0.6f));
  SavePng(panel, dir + "/weapondisplay.png", EKeying::Alpha);
}

// One row of the icon table: the output name, the sprite function to call, the scale and heading
// that fit the sprite into 32 pixels, and a flag that picks the cyan border instead of the orange
// one.
struct stIcon {
  const char* file;
  void (*draw)(CCanvas&, int);
  float scale;
  float angle;
  bool device;
};

// Three parallel tracers, shifted along x by 0.3 of their sideways offset so that they look
// staggered. The frame has no effect; it is there because stIcon needs this signature.
void DrawBulletBurst(CCanvas& c, int frame) {
  for (float off : {-5.0f, 0.0f, 5.0f}) {
    CCanvas& canvas = c;
    (void)frame;
    canvas.Fill(Capsule({-7 + off * 0.3f, off}, {4 + off * 0.3f, off}, 1.8f), Rgb(0xff8a20, 0.7f), 1.0f, EBlend::Add);
    canvas.Fill(Capsule({-2 + off * 0.3f, off}, {5 + off * 0.3f, off}, 1.2f), Rgb(0xfff4c0));
  }
}

}  // namespace

bool WriteHudImages(const std::string& dir, const stFonts& fonts) {
  Hud(dir, fonts);
  Bar(dir + "/energybar.png", 0xc8f6ff, 0x2aa8e8, 0x0a3e7a);
  Bar(dir + "/armorbar.png", 0xffd8a8, 0xe85a20, 0x701808);
  ScoreBoard(dir, fonts);
  Minimap(dir);
  WeaponDisplay(dir);
  return true;
}

bool WriteWeaponIcons(const std::string& dir) {
  // The sprites face +x and y points down, so minus 45 degrees turns them towards the upper right
  // corner.
  const float diag = -kPi / 4;
  // The scale has to suit the reach of the art. The turret's barrel ends 30 units from its centre,
  // and 0.52 brings that to 15.6 of the 16 pixels available.
  const stIcon icons[] = {
      {"Shell", DrawShell, 1.05f, diag, false},
      {"Homing0", DrawHomingMissile, 1.05f, diag, false},
      {"ClayProj", DrawClaymoreFragment, 1.4f, diag, false},
      {"Photon10", DrawPhoton, 0.95f, 0, false},
      {"Bullet40", DrawBulletBurst, 1.6f, diag, false},
      {"Missile", DrawMissile, 1.05f, diag, false},
      {"GravityBomb0", DrawGravityBomb, 1.1f, 0, false},
      {"Mine10", DrawMine, 0.95f, 0, true},
      {"Mine31", DrawElecMine, 0.5f, 0, true},
      {"Mine20", DrawEmpMine, 1.0f, 0, true},
      {"Mortar", DrawMortar, 1.0f, diag, false},
      {"GravityMine0", DrawGravityMine, 0.95f, 0, true},
      {"Turret", DrawTurret, 0.52f, diag, true},
      {"Cluster0", DrawClusterBomb, 0.95f, diag, false},
      {"PadRocket00", DrawMirv, 1.05f, diag, false},
      {"Mine41", DrawClaymore, 1.0f, 0, true},
      {"Option0", DrawOption, 0.95f, 0, true},
  };
  for (const stIcon& icon : icons) {
    CCanvas c(32, 32);
    Sdf plate = Box({16, 16}, {15.5f, 15.5f}, 5.0f);
    c.Fill(plate, Radial({12, 10}, 24.0f, Rgb(0x2c3640, 0.9f), Rgb(0x0c1014, 0.9f)));
    c.Fill(Grow(Outline(plate, 0.0f), -0.6f), icon.device ? Rgb(0x40c8e0) : Rgb(0xe09a40));
    // Set only after the plate is drawn, as the plate uses pixel coordinates. From here local (0,
    // 0) is the middle of the icon. The canvas is new for every icon, so no reset is needed.
    c.SetTransform({16, 16}, icon.scale, icon.angle);
    icon.draw(c, 0);
    SavePng(c, dir + "/weaponicons/" + icon.file + ".png", EKeying::Alpha);
  }
  return true;
}

bool WriteLogos(const std::string& dir, const stFonts& fonts) {
  // the product's logo, 500 x 100
  CCanvas product(500, 100);
  // Shrinks the font a step at a time until the text is at most 460 wide, which leaves 20 pixels
  // on either side. The search stops at size 20 even if the text is still wider.
  int size = 60;
  while (size > 20 && CTextPainter(fonts.bold, size).TextWidth("FERROX ZANDOR") > 460) --size;
  CTextPainter outline(fonts.bold, size, 3);
  CTextPainter face(fonts.bold, size);
  int textW = face.TextWidth("FERROX ZANDOR");
  int x = (500 - textW) / 2, y = 4;
  product.Fill(Polygon({{30, 86}, {470, 80}, {440, 92}, {60, 96}}), Linear({30, 0}, {470, 0}, Rgb(0xff7a20, 0.2f), Rgb(0xffc040, 0.9f)));
  // Drawn before the face and moved by the same 3 given as its outline size, so that the border
  // sits evenly behind the letters.
  outline.Draw(product, "FERROX ZANDOR", x - 3, y - 3, Solid(Rgb(0x1a0c06)));
  face.Draw(product, "FERROX ZANDOR", x, y, [](stVec2 p) {
    // The gradient covers y 10 to 70 and turns at y 40, where t is 0.5.
    float t = (p.y - 10) / 60.0f;
    stColor c = t < 0.5f ? Mix(Rgb(0xfff0c0), Rgb(0xff9a30), t * 2) : Mix(Rgb(0xff9a30), Rgb(0xa8200c), (t - 0.5f) * 2);
    return c;
  });
  product.Fill(Box({250, 40}, {230, 1.0f}), Rgb(0xffffff, 0.18f), 0.0f, EBlend::Add);
  SavePng(product, dir + "/fz_logo.png", EKeying::Alpha);

  // the maker's logo, 512 x 512
  CCanvas maker(512, 512);
  std::vector<stVec2> hex;
  // Starting at 30 degrees puts corners at the very top and bottom, (256, 46) and (256, 446).
  for (int i = 0; i < 6; ++i) hex.push_back({256 + std::cos(i * kPi / 3 + kPi / 6) * 200, 246 + std::sin(i * kPi / 3 + kPi / 6) * 200});
  Sdf emblem = Polygon(hex);
  maker.Glow({256, 246}, 250, Rgb(0x3080ff, 0.35f));
  maker.Fill(Grow(emblem, 8), Rgb(0x0a0e18));
  maker.Fill(emblem, Radial({200, 160}, 320, Rgb(0x2a4a80), Rgb(0x0a1428)));
  maker.Fill(Outline(Grow(emblem, -14), 5), Linear({256, 40}, {256, 450}, Rgb(0xffe090), Rgb(0xb07820)));
  CTextPainter mono(fonts.bold, 150);
  CTextPainter monoOutline(fonts.bold, 150, 5);
  int mw = mono.TextWidth("MV");
  monoOutline.Draw(maker, "MV", 256 - mw / 2 - 5, 150 - 5, Solid(Rgb(0x05070c)));
  mono.Draw(maker, "MV", 256 - mw / 2, 150, Linear({0, 170}, {0, 320}, Rgb(0xffffff), Rgb(0x90c0ff)));
  CTextPainter tag(fonts.regular, 30);
  tag.DrawCentred(maker, "p r e s e n t s", 256, 462, Solid(Rgb(0xc8d8f0)));
  SavePng(maker, dir + "/mv_logo.png", EKeying::Alpha);
  return true;
}

bool WriteParticle(const std::string& dir) {
  CCanvas dot(32, 32);
  dot.Shade([](int x, int y, stColor) {
    float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
    float t = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f);
    // A smoothstep falloff: t 0.5 gives 0.5, and the curve is flat at both ends, so the dot shows
    // neither a peak nor a rim. The colour stays white and only alpha changes.
    return stColor{1, 1, 1, t * t * (3 - 2 * t)};
  });
  return SaveDds(dot, dir + "/particle.dds");
}
