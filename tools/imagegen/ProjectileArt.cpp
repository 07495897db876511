/*
 * Draws projectile, mine, turret and explosion sprites from layered shapes. The functions paint
 * around local (0, 0) with the front towards +x and leave the transform to the caller, so the same
 * art serves any size or heading. Layers go from back to front: flames, shadows and fins first,
 * then the body, then lights and highlights. Nothing is kept between calls, and random shapes use
 * seeds fixed in the code or derived from the frame, so equal arguments repeat the same drawing.
 */
#include <cmath>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/SpriteArt.h"

namespace {

constexpr float kPi = 3.14159265f;

// Shades from 1.35 times the base colour at y -extent to 0.65 times at +extent, so the part looks
// like a lit cylinder. Pass the part's half height as the extent to use the full range. The
// gradient is in local space and turns with the sprite.
Paint Metal(stColor base, float extent) {
  return Linear({0, -extent}, {0, extent}, Scale(base, 1.35f), Scale(base, 0.65f));
}

// The flame starts at the given point and trails towards -x. Its size factor cycles through 1,
// 0.82 and 0.64, so a length of 5 flickers between 5, 4.1 and 3.2. Callers draw it first and let
// the hull cover its front end.
void Flame(CCanvas& c, stVec2 at, float length, int frame) {
  float k = 1.0f - 0.18f * (frame % 3);
  c.Fill(Capsule(at, at - stVec2{length * k, 0}, 2.6f * k), Rgb(0xff6a1a, 0.8f), 1.5f, EBlend::Add);
  c.Fill(Capsule(at, at - stVec2{length * 0.5f * k, 0}, 1.4f), Rgb(0xfff2b0, 0.95f), 0.5f, EBlend::Add);
  c.Glow(at, 5.5f * k, Rgb(0xffa040, 0.6f));
}

// An unlit lamp is still drawn, at 45% brightness; only a lit one adds a glow around it.
void Blink(CCanvas& c, stVec2 at, float r, stColor color, bool on) {
  c.Fill(Circle(at, r), on ? Scale(color, 1.2f) : Scale(color, 0.45f));
  if (on) c.Glow(at, r * 3.2f, WithAlpha(color, 0.7f));
}

void Fins(CCanvas& c, float x, float span, stColor color) {
  // Only the fin on the -y side is listed; MirrorY supplies its partner.
  c.Fill(MirrorY(Polygon({{x + 5, -2.5f}, {x - 1, -span}, {x - 3, -span}, {x - 2, -2.5f}})), color);
}

// A jagged bolt between two points; seed picks its shape.
void Arc(CCanvas& c, stVec2 a, stVec2 b, uint32_t seed, stColor color) {
  CArtRandom rng(seed);
  stVec2 prev = a;
  const int steps = 5;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    stVec2 next = a + (b - a) * t;
    // The joints in between are jittered but the last point is not, so the bolt ends exactly at b.
    if (i < steps) next = next + stVec2{rng.Range(-3.5f, 3.5f), rng.Range(-3.5f, 3.5f)};
    c.Fill(Capsule(prev, next, 0.9f), color, 1.2f, EBlend::Add);
    c.Fill(Capsule(prev, next, 0.35f), Rgb(0xffffff, 0.9f), 0.0f, EBlend::Add);
    prev = next;
  }
}

}  // namespace

// The size pulses through 1, 1.08, 1 and 0.92 over four frames. The three sparks turn by 45
// degrees a frame, so the whole picture repeats after eight.
void DrawPhoton(CCanvas& c, int frame) {
  float k = 1.0f + 0.08f * std::sin(frame * kPi / 2);
  c.Glow({0, 0}, 15.5f * k, Rgb(0x70b0ff, 0.8f));
  c.Glow({0, 0}, 10.0f * k, Rgb(0xa8d4ff, 0.9f));
  c.Fill(Circle({0, 0}, 5.5f * k), Rgb(0xd8ecff), 1.5f);
  c.Fill(Circle({-1, -1}, 2.5f), Rgb(0xffffff));
  for (int i = 0; i < 3; ++i) {
    float a = frame * kPi / 4 + i * 2 * kPi / 3;
    c.Glow({std::cos(a) * 9.0f, std::sin(a) * 9.0f}, 3.0f, Rgb(0xc0e0ff, 0.9f));
  }
}

void DrawBullet(CCanvas& c, int frame) {
  // Only the trail's length changes between frames; the bright core and the tip stay put.
  float tail = frame == 0 ? 7.5f : 6.0f;
  c.Fill(Capsule({-tail, 0}, {4.5f, 0}, 2.4f), Rgb(0xff8a20, 0.75f), 1.0f, EBlend::Add);
  c.Fill(Capsule({-3, 0}, {5.5f, 0}, 1.5f), Rgb(0xfff4c0), 0.3f);
  c.Fill(Circle({5.2f, 0}, 1.3f), Rgb(0xffffff));
}

void DrawShell(CCanvas& c, int frame) {
  Flame(c, {-11, 0}, 5.0f, frame);
  // The casing spans x -12 to 6, so it hides the start of the flame at -11 and meets the nose,
  // which begins at 6.
  c.Fill(Box({-3, 0}, {9, 4.6f}, 1.0f), Metal(Rgb(0xc09a3c), 4.6f));
  c.Fill(Box({-9.5f, 0}, {1.2f, 4.8f}), Metal(Rgb(0x8a6a28), 4.8f));
  c.Fill(Box({2.5f, 0}, {1.0f, 4.7f}), Metal(Rgb(0xb8472c), 4.7f));
  c.Fill(Polygon({{6, -4.6f}, {11, -2.6f}, {14.5f, 0}, {11, 2.6f}, {6, 4.6f}}), Metal(Rgb(0x8c939c), 4.6f));
}

void DrawMortar(CCanvas& c, int frame) {
  // A soft shadow, offset down and right and drawn first. The offset is in local units, so it
  // turns with the sprite.
  c.Fill(Circle({1.5f, 2.5f}, 11.5f), Rgb(0x000000, 0.3f), 2.0f);
  Fins(c, -8, 10.0f, Rgb(0x2e3236));
  Sdf ball = Circle({0, 0}, 10.5f);
  c.Fill(ball, Radial({-3.5f, -3.5f}, 15.0f, Rgb(0x7a828a), Rgb(0x24282c)));
  c.Fill(Outline(ball, 0.8f), Rgb(0x14171a));
  c.Fill(Ring({0, 0}, 6.5f, 1.0f), Rgb(0xb89a30));
  Blink(c, {0, 0}, 2.2f, Rgb(0xff3020), frame == 0);
}

void DrawMissile(CCanvas& c, int frame) {
  Flame(c, {-10, 0}, 6.0f, frame);
  Fins(c, -8, 7.5f, Rgb(0xa02a22));
  // The tube reaches past x 7, where the nose cone starts, so that no gap shows between them.
  c.Fill(Capsule({-9, 0}, {8, 0}, 3.6f), Metal(Rgb(0xdcdcd2), 3.6f));
  c.Fill(Polygon({{7, -3.6f}, {12, -2.2f}, {15, 0}, {12, 2.2f}, {7, 3.6f}}), Metal(Rgb(0xd03a2c), 3.6f));
  c.Fill(Box({-2, 0}, {1.0f, 3.7f}), Rgb(0x303030));
}

void DrawHomingMissile(CCanvas& c, int frame) {
  Flame(c, {-11, 0}, 5.0f, frame);
  Fins(c, -9, 6.5f, Rgb(0x3f6a32));
  c.Fill(MirrorY(Polygon({{2, -2.6f}, {-2, -5.5f}, {-4, -5.5f}, {-3, -2.6f}})), Rgb(0x3f6a32));
  c.Fill(Capsule({-10, 0}, {9, 0}, 2.8f), Metal(Rgb(0x8aa07a), 2.8f));
  c.Fill(Ellipse({11.5f, 0}, {3.5f, 2.8f}), Metal(Rgb(0x202428), 2.8f));
  // This lamp is dark only in frame 1, whereas the other blinking sprites are lit only in frame 0.
  Blink(c, {12.5f, 0}, 1.4f, Rgb(0xff2a2a), frame != 1);
}

void DrawMirv(CCanvas& c, int frame) {
  Flame(c, {-11, 0}, 6.0f, frame);
  Fins(c, -9, 9.5f, Rgb(0x38383e));
  c.Fill(Box({-2, 0}, {9, 5.5f}, 2.0f), Metal(Rgb(0x5a5e66), 5.5f));
  // Three warheads side by side: spaced 4 apart with a half height of 2, they touch without
  // overlapping.
  for (float y : {-4.0f, 0.0f, 4.0f}) {
    c.Fill(Polygon({{6, y - 2.0f}, {13.5f, y}, {6, y + 2.0f}}), Metal(Rgb(0xe0c040), 2.0f));
  }
  c.Fill(Box({-4, 0}, {1.2f, 5.6f}), Rgb(0xe0c040));
  c.Fill(Box({-7, 0}, {1.2f, 5.6f}), Rgb(0x202020));
}

void DrawClusterBomb(CCanvas& c, int frame) {
  c.Fill(Box({1.5f, 2.5f}, {12, 8}, 3.0f), Rgb(0x000000, 0.3f), 2.0f);
  Fins(c, -10, 10.0f, Rgb(0x3a4226));
  c.Fill(Box({0, 0}, {11, 7.5f}, 3.0f), Metal(Rgb(0x6e7a40), 7.5f));
  for (float x : {-6.0f, 0.0f, 6.0f}) {
    c.Fill(Circle({x, 0}, 2.6f), Radial({x - 1, -1}, 3.5f, Rgb(0xe0d070), Rgb(0x705a20)));
  }
  c.Fill(Box({9.5f, 0}, {1.0f, 7.5f}), Rgb(0x2a2e18));
  Blink(c, {-9, 0}, 1.5f, Rgb(0xffb020), frame == 0);
}

void DrawMine(CCanvas& c, int frame) {
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    stVec2 d{std::cos(a), std::sin(a)};
    // The spikes start at radius 8, inside the body's 9.5, and are drawn before it so that their
    // roots stay hidden.
    c.Fill(Capsule(d * 8.0f, d * 13.5f, 1.6f), Metal(Rgb(0x6a7078), 8));
  }
  Sdf body = Circle({0, 0}, 9.5f);
  c.Fill(body, Radial({-3, -3}, 14.0f, Rgb(0x7a8088), Rgb(0x2a2e32)));
  c.Fill(Outline(body, 0.8f), Rgb(0x121416));
  c.Fill(Circle({0, 0}, 4.0f), Rgb(0x202326));
  Blink(c, {0, 0}, 2.4f, Rgb(0xff2a1a), frame == 0);
}

void DrawElecMine(CCanvas& c, int frame) {
  c.Glow({0, 0}, 30.0f, Rgb(0x90b8ff, 0.4f));
  for (int i = 0; i < 5; ++i) {
    // Five bolts, 72 degrees apart, turn by 0.9 radians with every frame.
    float a = i * 2 * kPi / 5 + frame * 0.9f;
    stVec2 d{std::cos(a), std::sin(a)};
    // The reach alternates between 22 and 27 from bolt to bolt and swaps with the frame. The seed
    // gives the bolts of a frame different shapes: frame 1 uses 13 to 17.
    Arc(c, d * 10.0f, d * (22.0f + 5.0f * ((i + frame) % 2)), static_cast<uint32_t>(frame * 13 + i), Rgb(0x70c8ff, 0.9f));
  }
  Sdf core = Circle({0, 0}, 11.0f);
  c.Fill(core, Radial({-3, -3}, 15.0f, Rgb(0x9a9ab8), Rgb(0x303048)));
  c.Fill(Ring({0, 0}, 11.0f, 2.0f), Rgb(0x1a1a28));
  c.Fill(Circle({0, 0}, 6.0f), Radial({0, 0}, 6.0f, Rgb(0xffffff), Rgb(0x5aa0ff)));
  c.Glow({0, 0}, 12.0f, Rgb(0x80d0ff, 0.8f));
}

void DrawEmpMine(CCanvas& c, int frame) {
  // The pulse ring grows and fades: radius 7 at alpha 0.9, then 10.2 at 0.65, 13.4 at 0.4 and 16.6
  // at 0.15. From frame 4 the alpha is negative and Blend draws nothing. In frame 0 the disc,
  // painted later, covers the ring.
  float wave = 7.0f + frame * 3.2f;
  c.Fill(Ring({0, 0}, wave, 1.4f), Rgb(0x60b0ff, 0.9f - frame * 0.25f), 1.0f, EBlend::Add);
  Sdf disc = Circle({0, 0}, 10.0f);
  c.Fill(disc, Radial({-3, -3}, 14.0f, Rgb(0x56606e), Rgb(0x1c2028)));
  for (int i = 0; i < 4; ++i) {
    float a = i * kPi / 2 + kPi / 4;
    // The extra quarter turn lays the long side of each lamp along the circle instead of pointing
    // outwards.
    c.Fill(Box({std::cos(a) * 6.5f, std::sin(a) * 6.5f}, {2.0f, 1.0f}, 0.5f, a + kPi / 2), Rgb(0x3a8cff));
  }
  c.Fill(Circle({0, 0}, 3.2f), Rgb(0xb0e0ff));
  c.Glow({0, 0}, 7.0f, Rgb(0x60b0ff, 0.7f));
}

void DrawGravityBomb(CCanvas& c, int frame) {
  c.Glow({0, 0}, 16.0f, Rgb(0xc070ff, 0.5f));
  Sdf ball = Circle({0, 0}, 9.5f);
  float spin = frame * kPi / 8;
  c.Fill(ball, [=](stVec2 p) {
    float a = std::atan2(p.y, p.x) + spin;
    float r = std::sqrt(p.x * p.x + p.y * p.y);
    // The factor 3 on the angle makes three arms, and the radius term bends them into a spiral.
    // Adding spin turns them the opposite way to DrawGravityMine, which subtracts it.
    float band = 0.5f + 0.5f * std::sin(a * 3 + r * 0.6f);
    return Mix(Rgb(0x2a0f44), Rgb(0xc04ae0), band * 0.8f);
  });
  c.Fill(Outline(ball, 0.8f), Rgb(0x12061e));
  c.Fill(Circle({-3, -3}, 2.5f), Rgb(0xffffff, 0.45f), 1.5f);
}

void DrawGravityMine(CCanvas& c, int frame) {
  float spin = frame * kPi / 6;
  c.Fill(Circle({0, 0}, 15.5f), [=](stVec2 p) {
    float r = std::sqrt(p.x * p.x + p.y * p.y);
    float a = std::atan2(p.y, p.x) - spin;
    float arm = 0.5f + 0.5f * std::sin(a * 2 + r * 0.55f);
    // Falls to 0 at the rim. It scales the alpha too, so the swirl fades out instead of ending in
    // a hard circle.
    float fall = std::max(0.0f, 1.0f - r / 15.5f);
    return WithAlpha(Mix(Rgb(0x6020a0), Rgb(0xf0c0ff), arm * fall), (0.25f + 0.75f * arm) * fall);
  }, 0.0f, EBlend::Add);
  // The dark core needs the normal blend, as adding light cannot darken the swirl beneath it.
  c.Fill(Circle({0, 0}, 5.0f), Rgb(0x050208), 1.0f);
  c.Fill(Ring({0, 0}, 5.5f, 1.2f), Rgb(0xe8b0ff, 0.9f), 0.5f, EBlend::Add);
}

void DrawTurret(CCanvas& c, int frame) {
  std::vector<stVec2> octagon;
  // The offset of an eighth of pi turns flat sides, not corners, towards the axes.
  for (int i = 0; i < 8; ++i) octagon.push_back({std::cos(i * kPi / 4 + kPi / 8) * 21.0f, std::sin(i * kPi / 4 + kPi / 8) * 21.0f});
  Sdf base = Polygon(octagon);
  // Evaluating the shape at p minus an offset moves it by plus that offset, here 2.5 right and 3.5
  // down.
  c.Fill([base](stVec2 p) { return base(p - stVec2{2.5f, 3.5f}); }, Rgb(0x000000, 0.35f), 2.5f);
  c.Fill(base, [](stVec2 p) {
    // Diagonal stripes, 4 units wide along x: at p.x - p.y = 0 the quotient is 25, which is odd
    // and dark; at 4 it is 26 and yellow.
    bool band = static_cast<int>(std::floor((p.x - p.y + 100) / 4.0f)) % 2 == 0;
    return band ? Rgb(0xc8a028) : Rgb(0x26262a);
  });
  // The plate covers all but the outer 3 units, so the stripes remain only as a border.
  c.Fill(Grow(base, -3.0f), Metal(Rgb(0x4c525c), 18));
  c.Fill(Outline(base, 1.0f), Rgb(0x141618));
  // The barrel starts at x 5, under the head drawn later with radius 11.5, so the two look joined.
  c.Fill(Box({17, 0}, {12, 3.0f}), Metal(Rgb(0x3a3e46), 3));
  c.Fill(Box({28, 0}, {2.0f, 4.0f}, 0.6f), Rgb(0x202226));
  Sdf head = Circle({0, 0}, 11.5f);
  c.Fill(head, Radial({-4, -4}, 17.0f, Rgb(0x8a929e), Rgb(0x343840)));
  c.Fill(Outline(head, 1.0f), Rgb(0x141618));
  c.Fill(Box({5, 0}, {3.0f, 5.0f}, 1.0f), Rgb(0x2a2e34));
  Blink(c, {-5, 0}, 2.2f, Rgb(0x30ff60), frame == 0);
}

void DrawClaymore(CCanvas& c, int frame) {
  // A piece cut from a large ring centred behind the sprite at x -14, which makes a plate that
  // bulges towards +x. The box limits it to 12 units on either side.
  Sdf body = Intersect(Ring({-14, 0}, 18.0f, 8.0f), Box({3, 0}, {6, 12}));
  c.Fill([body](stVec2 p) { return body(p - stVec2{2, 3}); }, Rgb(0x000000, 0.3f), 2.0f);
  c.Fill(MirrorY(Capsule({0, -8}, {-6, -12}, 1.0f)), Rgb(0x2a2e20));  // legs
  c.Fill(body, Metal(Rgb(0x5e6c3a), 12));
  c.Fill(Outline(body, 0.8f), Rgb(0x1c2212));
  c.Fill(Box({4.5f, 0}, {0.8f, 6.0f}), Rgb(0xd8d0a0));
  Blink(c, {0, 0}, 1.7f, Rgb(0xff2a1a), frame == 0);
}

void DrawClaymoreFragment(CCanvas& c, int frame) {
  // As in DrawBullet, only the trail flickers; the fragment and its glow do not move.
  float len = frame == 0 ? 9.0f : 7.0f;
  c.Fill(Capsule({-len, 0}, {5, 0}, 2.8f), Rgb(0xff6018, 0.6f), 2.0f, EBlend::Add);
  c.Fill(Capsule({-len * 0.5f, 0}, {5, 0}, 1.5f), Rgb(0xffd080), 0.5f);
  c.Fill(Polygon({{3, -2.2f}, {7, -1}, {7.5f, 1.5f}, {3.5f, 2.2f}}), Rgb(0x8a8070));
  c.Glow({5, 0}, 4.0f, Rgb(0xfff0c0, 0.7f));
}

void DrawOption(CCanvas& c, int frame) {
  // 30 degrees a frame with three equal spokes, so frame 4 looks like frame 0 again.
  float spin = frame * kPi / 6;
  c.Glow({0, 0}, 15.0f, Rgb(0x90ffc0, 0.45f));
  Sdf ring = Ring({0, 0}, 10.0f, 3.2f);
  c.Fill(ring, Metal(Rgb(0x9aa6b0), 10));
  for (int i = 0; i < 3; ++i) {
    float a = spin + i * 2 * kPi / 3;
    stVec2 d{std::cos(a), std::sin(a)};
    c.Fill(Capsule(d * 3.5f, d * 9.0f, 1.1f), Rgb(0x60707a));
    c.Fill(Circle(d * 10.0f, 1.6f), Rgb(0x80ffc0));
  }
  c.Fill(Circle({0, 0}, 4.0f), Radial({-1, -1}, 4.5f, Rgb(0xffffff), Rgb(0x20d080)));
}

// Draws one moment of an explosion, with t running from 0 to 1; pow needs t to be at most 1.
// Smoke, shock ring, fire, core, debris and flash are painted in that order.
void DrawExplosion(CCanvas& c, float t, bool large) {
  // Growth is quick at first and then slows: t 0.5 already gives 0.75, a radius of 49 for the
  // large version and 46.5 for the small one.
  float ease = 1.0f - (1.0f - t) * (1.0f - t);
  float fade = std::pow(1.0f - t, 1.3f);
  float radius = (large ? 16.0f : 12.0f) + (large ? 44.0f : 46.0f) * ease;
  uint32_t seed = large ? 901 : 517;
  auto fireball = [&](stVec2 centre, float r, float wobble) {
    // The returned shape copies what it needs, so it stays valid after this helper's parameters
    // are gone.
    return Sdf([=](stVec2 p) {
      stVec2 d = p - centre;
      float a = std::atan2(d.y, d.x);
      // The noise is sampled along a circle rather than by the angle itself, so the outline has no
      // seam where atan2 jumps from pi to -pi. The t term makes the outline change over time. A
      // wobble of 0.45 moves the edge by up to 22.5% either way.
      float n = FractalNoise(std::cos(a) * 2.2f + 5, std::sin(a) * 2.2f + 5 + t * 2, seed, 3) - 0.5f;
      return std::sqrt(d.x * d.x + d.y * d.y) - r * (1.0f + wobble * n);
    });
  };
  // smoke first, under the fire
  if (t > 0.25f) {
    // Rescales the remaining time to 0..1; the sine term then peaks at s 0.5, which is t 0.625,
    // and gives way to the end.
    float s = (t - 0.25f) / 0.75f;
    c.Fill(fireball({0, 0}, radius * 1.05f, 0.5f), Rgb(0x2c2622, 0.6f * std::sin(s * 3.1415f) + 0.15f * fade), 4.0f);
  }
  // a shock ring in the first frames
  if (t < 0.45f) c.Fill(Ring({0, 0}, radius * 1.2f, 3.0f * (1.0f - t)), Rgb(0xfff0d0, 0.7f * (1.0f - t / 0.45f)), 2.0f, EBlend::Add);
  // Yellow turns to red-orange by t 0.5, then to dark brown by t 1; min and max keep each stage
  // out of the other.
  stColor outer = Mix(Mix(Rgb(0xffc040), Rgb(0xe04010), std::min(1.0f, t * 2.0f)), Rgb(0x502010), std::max(0.0f, t * 2.0f - 1.0f));
  stColor inner = Mix(Rgb(0xffffff), Rgb(0xffb030), std::min(1.0f, t * 2.5f));
  // From t 0.7 a second fade sets in that halves the fire at 0.85 and brings it to nothing at 1.
  float fire = fade * (t < 0.7f ? 1.0f : (1.0f - t) / 0.3f);
  c.Fill(fireball({0, 0}, radius, 0.45f), Radial({0, 0}, radius * 1.1f, WithAlpha(Mix(inner, outer, 0.5f), 0.95f * fire), WithAlpha(Scale(outer, 0.8f), 0.8f * fire)), 6.0f);
  c.Fill(fireball({0, 0}, radius * 0.6f, 0.35f), Radial({0, 0}, radius * 0.6f, WithAlpha(inner, 0.95f * fire), WithAlpha(inner, 0.2f * fire)), 5.0f, EBlend::Add);
  if (large) {
    // The seed is fixed and the number of draws does not depend on t, so every fireball and piece
    // of debris keeps its direction from frame to frame. An extra draw in between would change all
    // those after it.
    CArtRandom rng(77);
    for (int i = 0; i < 5; ++i) {
      float a = rng.Range(0, 6.283f), dist = rng.Range(0.4f, 0.8f) * radius;
      stVec2 centre{std::cos(a) * dist, std::sin(a) * dist};
      c.Fill(fireball(centre, radius * rng.Range(0.25f, 0.4f), 0.4f), WithAlpha(outer, 0.85f * fire), 2.0f);
    }
    // debris thrown outwards, cooling as it flies
    for (int i = 0; i < 12; ++i) {
      // The common factor grows from 0.3 to 1.2 radii, so debris starts inside the fire and ends
      // up beyond it, while the random factor spreads the pieces out.
      float a = rng.Range(0, 6.283f), dist = (0.3f + 0.9f * ease) * radius * rng.Range(0.8f, 1.25f);
      stVec2 at{std::cos(a) * dist, std::sin(a) * dist};
      float size = rng.Range(1.4f, 3.0f);
      stColor hot = Mix(Rgb(0xfff0a0), Rgb(0x3a3030), t * 1.4f);
      // A piece starts with its long side along its flight and tumbles by 6 radians over the whole
      // explosion.
      c.Fill(Box(at, {size, size * 0.6f}, 0.3f, a + t * 6), WithAlpha(hot, fade), 0.5f);
    }
  }
  // A short white flash over everything else: alpha 0.8 at the start, 0.4 at t 0.1 and gone by
  // 0.2.
  if (t < 0.2f) c.Glow({0, 0}, radius * 1.4f, Rgb(0xffffff, 0.8f * (1.0f - t / 0.2f)));
}
