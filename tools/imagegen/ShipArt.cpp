/*
 * Paints the three vehicle hulls and the shield bubble as layers of filled shapes on a canvas.
 * DrawHull picks a hull function, which lays down a shadow and then works upwards, later fills
 * covering earlier ones, so the order of calls decides what is on top. The frame number drives
 * small changes: tread links, exhaust flicker and the shield's pulse and drift. Coordinates are
 * local units around the origin with the nose towards +x.
 */
#include <cmath>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/SpriteArt.h"

namespace {

constexpr float kPi = 3.14159265f;

// Light from the upper left: a shape gets a gradient from a bright to a dark edge.
Paint Lit(stColor base, float extent) {
  // The origin lies halfway along the gradient, so extent should roughly match the part's reach in
  // y. An extent of 24 runs from (-12, -24) to (12, 24).
  return Linear({-extent * 0.5f, -extent}, {extent * 0.5f, extent}, Scale(base, 1.3f), Scale(base, 0.7f));
}

// Sampling at p minus the offset moves the shape by plus the offset, down and to the right, away
// from the light. Draw it before the parts that cast it.
void Shadow(CCanvas& c, const Sdf& shape) { c.Fill([shape](stVec2 p) { return shape(p - stVec2{2.5f, 3.5f}); }, Rgb(0x000000, 0.35f), 2.5f); }

// A track seen from above: dark links that move backwards as the vehicle rolls forwards.
void Tread(CCanvas& c, stVec2 centre, stVec2 half, int frame, int frames) {
  Sdf shape = Box(centre, half, 2.0f);
  // A full cycle shifts the links by one 5-unit pitch, so the last frame leads back into the
  // first. Three frames give 0, 1.67 and 3.33.
  float phase = static_cast<float>(frame) / frames * 5.0f;
  c.Fill(shape, [=](stVec2 p) {
    // The 50 keeps the fmod argument positive and, as a multiple of 5, doesn't move the pattern.
    // Adding phase shifts the links towards -x.
    float link = std::fmod(p.x - centre.x + half.x + phase + 50.0f, 5.0f);
    stColor col = link < 2.0f ? Rgb(0x55534c) : Rgb(0x24231f);
    // Darkens the two long edges so that the track looks rounded.
    if (std::fabs(p.y - centre.y) > half.y - 1.2f) col = Scale(col, 0.7f);
    return col;
  });
  c.Fill(Outline(shape, 0.8f), Rgb(0x121210));
}

void EngineGlow(CCanvas& c, stVec2 at, float radius, int frame) {
  float flicker = frame % 2 == 0 ? 1.0f : 0.75f;
  // The wide orange glow goes under the narrow yellow core. For radius 4 they are 6.4 and 3.2 on
  // even frames, 4.8 and 2.4 on odd ones.
  c.Glow(at, radius * flicker * 1.6f, Rgb(0xff7a20, 0.8f));
  c.Glow(at, radius * flicker * 0.8f, Rgb(0xfff0a0, 0.9f));
}

void LightHull(CCanvas& c, int frame) {
  Sdf hull = Polygon({{26, 0}, {8, -9}, {-14, -11}, {-19, -6}, {-19, 6}, {-14, 11}, {8, 9}});
  Sdf wings = MirrorY(Polygon({{4, -7}, {-10, -23}, {-17, -23}, {-15, -7}}));
  Sdf pods = MirrorY(Capsule({-17, -14}, {0, -14}, 4.2f));
  Shadow(c, Union(Union(hull, wings), pods));
  // Wings and pods come before the hull, which hides their inner ends.
  c.Fill(wings, Lit(Rgb(0x1f8a9c), 24));
  c.Fill(MirrorY(Box({-12, -19}, {2.5f, 3.0f})), Rgb(0xf08a24));  // wing tips
  c.Fill(pods, Lit(Rgb(0x46525e), 18));
  c.Fill(hull, Lit(Rgb(0x33c4d4), 14));
  c.Fill(Outline(hull, 0.9f), Rgb(0x0d3a44));
  c.Fill(Box({-4, 0}, {9, 1.2f}), Rgb(0xf08a24));  // spine stripe
  c.Fill(Ellipse({6, 0}, {7, 4}), Linear({2, -4}, {10, 4}, Rgb(0x9fe8ff), Rgb(0x0c2a3a)));
  for (float y : {-14.0f, 14.0f}) EngineGlow(c, {-21, y}, 4.0f, frame);
}

void MediumHull(CCanvas& c, int frame) {
  Sdf body = Box({0, 0}, {21, 12}, 3.0f);
  // Used for the shadow alone. Keep these boxes in step with the Tread calls below.
  Sdf treads = Union(Box({0, -17}, {24, 6.5f}, 2), Box({0, 17}, {24, 6.5f}, 2));
  Shadow(c, Union(body, treads));
  // The 3 must match the hull's tread frame count in its animation set, or the links jump when the
  // loop restarts.
  Tread(c, {0, -17}, {24, 6.5f}, frame, 3);
  Tread(c, {0, 17}, {24, 6.5f}, frame, 3);
  c.Fill(body, Lit(Rgb(0x62803a), 24));
  c.Fill(Polygon({{14, -11}, {21, -8}, {21, 8}, {14, 11}}), Rgb(0x86a552));  // glacis
  c.Fill(Outline(body, 0.9f), Rgb(0x2a3818));
  c.Fill(Box({-18, 0}, {2, 8}, 1), Rgb(0x3a4a22));  // engine deck
  Sdf barrel = Box({17, 0}, {13, 2.4f});
  // A grown copy underneath leaves a dark rim 0.9 wide around the barrel.
  c.Fill(Grow(barrel, 0.9f), Rgb(0x1c2410));
  c.Fill(barrel, Linear({0, -2.4f}, {0, 2.4f}, Rgb(0xa8bc80), Rgb(0x4a5a30)));
  c.Fill(Box({29, 0}, {2.2f, 3.4f}, 0.6f), Rgb(0x2c3520));
  // Drawn after the barrel to cover its root: the barrel starts at x = 4 and the turret reaches
  // 7.5.
  Sdf turret = Circle({-2, 0}, 9.5f);
  c.Fill(turret, Lit(Rgb(0x76964a), 10));
  c.Fill(Outline(turret, 0.9f), Rgb(0x2a3818));
  c.Fill(Circle({-5, -3}, 2.6f), Rgb(0x48602c));
  c.Fill(Circle({-5, -3}, 1.2f), Rgb(0x2a3818));
}

void HeavyHull(CCanvas& c, int frame) {
  Sdf body = Polygon({{24, -11}, {26, -6}, {26, 6}, {24, 11}, {-22, 13}, {-26, 8}, {-26, -8}, {-22, -13}});
  Sdf treads = Union(Box({-1, -20}, {26, 7.5f}, 2), Box({-1, 20}, {26, 7.5f}, 2));
  Shadow(c, Union(body, treads));
  Tread(c, {-1, -20}, {26, 7.5f}, frame, 3);
  Tread(c, {-1, 20}, {26, 7.5f}, frame, 3);
  c.Fill(MirrorY(Box({-1, -13.5f}, {24, 2.2f}, 1)), Rgb(0x3a3d45));  // skirts
  c.Fill(body, Lit(Rgb(0x50555f), 26));
  c.Fill(Outline(body, 1.0f), Rgb(0x1c1e22));
  // hazard striping on the rear deck
  c.Fill(Intersect(body, Box({-21, 0}, {4, 12})), [](stVec2 p) {
    // Diagonal bands, 3 units wide as measured in x + y. At (-21, 0) the sum is 79, which falls in
    // band 26, so it is red.
    bool band = static_cast<int>(std::floor((p.x + p.y + 100) / 3.0f)) % 2 == 0;
    return band ? Rgb(0xb02a22) : Rgb(0x2a2a2a);
  });
  for (float y : {-6.0f, 6.0f}) {
    c.Fill(Circle({-24, y}, 2.0f), Rgb(0x1a1a1a));
    c.Glow({-26, y}, 3.5f + (frame % 2), Rgb(0xff5020, 0.5f));
  }
  for (float y : {-4.2f, 4.2f}) {
    Sdf barrel = Box({18, y}, {13, 2.2f});
    c.Fill(Grow(barrel, 0.9f), Rgb(0x101114));
    // Gradient points are in the same space as the barrel, so they have to move with y.
    c.Fill(barrel, Linear({0, y - 2.2f}, {0, y + 2.2f}, Rgb(0xb0b6c0), Rgb(0x4a4e58)));
    c.Fill(Box({30, y}, {1.8f, 2.9f}, 0.5f), Rgb(0x1e2024));
  }
  Sdf turret = Box({-5, 0}, {12, 11}, 4.0f);
  c.Fill(turret, Lit(Rgb(0x646a76), 12));
  c.Fill(Outline(turret, 1.0f), Rgb(0x1c1e22));
  c.Fill(Box({-9, 0}, {3, 6}, 1), Rgb(0x3e424a));
  c.Fill(Circle({-1, -6}, 1.6f), Rgb(0xd84030));
}

}  // namespace

void DrawHull(CCanvas& c, EHull hull, int frame) {
  switch (hull) {
    case EHull::Light: LightHull(c, frame); break;
    case EHull::Medium: MediumHull(c, frame); break;
    case EHull::Heavy: HeavyHull(c, frame); break;
  }
}

void DrawShield(CCanvas& c, int frame, int frames) {
  float t = static_cast<float>(frame) / frames;
  // One full sine over the set. Four frames give 0.5, 1, 0.5 and 0.
  float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi);
  Sdf bubble = Circle({0, 0}, 29.5f);
  // honeycomb field that drifts from frame to frame
  c.Fill(bubble, [=](stVec2 p) {
    // The drift totals 2 over a cycle, which is the period of both hx and the row stagger in hy,
    // so the loop has no seam.
    float u = p.x / 5.0f + t * 2.0f, v = p.y / 5.0f;
    float hx = std::fabs(std::fmod(u + 100.0f, 2.0f) - 1.0f);
    // Stepping u by one shifts the rows by half a cell, which staggers neighbouring columns.
    float hy = std::fabs(std::fmod(v + 0.5f * std::floor(u) + 100.0f, 1.0f) - 0.5f);
    float edge = std::min(hx, hy * 2.0f);
    float r = std::sqrt(p.x * p.x + p.y * p.y) / 29.5f;
    // Opacity climbs from 0.10 at the centre to 0.32 at the rim, with 0.18 more on cell borders.
    // The pulse then scales it by 0.7 to 1.2, so the peak is 0.6.
    float a = 0.10f + 0.22f * r * r + (edge < 0.15f ? 0.18f : 0.0f);
    return Rgb(0x58c8ff, a * (0.7f + 0.5f * pulse));
  }, 0.0f, EBlend::Add);
  c.Fill(Ring({0, 0}, 29.0f, 2.0f), Rgb(0xa8e8ff, 0.6f + 0.35f * pulse), 0.5f, EBlend::Add);
  float a = t * 2 * kPi;
  // A glint circles inside the rim, a quarter turn per frame when there are four.
  c.Glow({std::cos(a) * 24.0f, std::sin(a) * 24.0f}, 8.0f, Rgb(0xe0f8ff, 0.6f));
}
