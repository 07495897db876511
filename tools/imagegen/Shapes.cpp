/*
 * Builds closures that are evaluated later, point by point: an Sdf returns a distance that is
 * negative inside the shape, zero on its edge and positive outside, and a Paint returns a colour.
 * The combining functions take ownership of the shapes given to them and call these again for the
 * sampled point, so nested shapes cost more per point. Parameters are captured by value, so a
 * closure stays valid after its inputs are gone.
 */
#include "tools/imagegen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
float Length(stVec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(stVec2 a, stVec2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

Sdf Circle(stVec2 c, float r) {
  return [c, r](stVec2 p) { return Length(p - c) - r; };
}

Sdf Ring(stVec2 c, float r, float t) {
  return [c, r, t](stVec2 p) { return std::fabs(Length(p - c) - r) - t * 0.5f; };
}

Sdf Box(stVec2 c, stVec2 half, float rounding, float angle) {
  float cs = std::cos(angle), sn = std::sin(angle);
  return [=](stVec2 p) {
    stVec2 d = p - c;
    // Turns the point by minus angle, which lets the rest treat the box as upright.
    stVec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
    // The core shrinks by rounding and the last line gives it back as a round rim. With half.x 10
    // and rounding 2, a point 13 along x is 5 from the core and 3 from the edge.
    float qx = std::fabs(q.x) - (half.x - rounding);
    float qy = std::fabs(q.y) - (half.y - rounding);
    float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - rounding;
  };
}

Sdf Polygon(std::vector<stVec2> v) {
  return [v = std::move(v)](stVec2 p) {
    size_t n = v.size();
    // Distances stay squared until the end to save a root per edge. The list must hold at least
    // one point.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      stVec2 e = v[j] - v[i];
      stVec2 w = p - v[i];
      float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
      stVec2 b = w - e * t;
      d = std::min(d, Dot(b, b));
      // Flips the sign when an edge crosses the ray from p, so an odd number of crossings means
      // inside, for either winding.
      bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Sdf Capsule(stVec2 a, stVec2 b, float r) {
  return [a, b, r](stVec2 p) {
    stVec2 pa = p - a, ba = b - a;
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
  };
}

Sdf Ellipse(stVec2 c, stVec2 r) {
  return [c, r](stVec2 p) {
    stVec2 d = p - c;
    float k0 = Length({d.x / r.x, d.y / r.y});
    float k1 = Length({d.x / (r.x * r.x), d.y / (r.y * r.y)});
    // At the exact centre the formula would be 0/0.
    if (k1 == 0.0f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](stVec2 p) { return std::min(a(p), b(p)); };
}
Sdf Cut(Sdf a, Sdf b) {
  // Negating b swaps its inside and outside.
  return [a = std::move(a), b = std::move(b)](stVec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](stVec2 p) { return std::max(a(p), b(p)); };
}
Sdf Grow(Sdf a, float amount) {
  return [a = std::move(a), amount](stVec2 p) { return a(p) - amount; };
}
Sdf Outline(Sdf a, float t) {
  // The line straddles the edge, half its thickness on either side.
  return [a = std::move(a), t](stVec2 p) { return std::fabs(a(p)) - t * 0.5f; };
}
Sdf MirrorY(Sdf a) {
  return [a = std::move(a)](stVec2 p) { return a({p.x, -std::fabs(p.y)}); };
}

Paint Solid(stColor c) {
  return [c](stVec2) { return c; };
}

Paint Linear(stVec2 from, stVec2 to, stColor a, stColor b) {
  stVec2 d = to - from;
  float len2 = Dot(d, d);
  // When from and to coincide there is no direction to project on, so colour a is used.
  return [=](stVec2 p) { return Mix(a, b, len2 > 0 ? Dot(p - from, d) / len2 : 0.0f); };
}

Paint Radial(stVec2 c, float r, stColor inner, stColor outer) {
  return [=](stVec2 p) { return Mix(inner, outer, Length(p - c) / r); };
}
