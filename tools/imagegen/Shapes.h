#pragma once
#include <vector>

#include "tools/imagegen/Canvas.h"

// Signed-distance shapes in local coordinates, combinable by union, cut and offset.
Sdf Circle(stVec2 centre, float radius);
Sdf Ring(stVec2 centre, float radius, float thickness);
Sdf Box(stVec2 centre, stVec2 half, float rounding = 0.0f, float angle = 0.0f);
Sdf Polygon(std::vector<stVec2> points);
Sdf Capsule(stVec2 a, stVec2 b, float radius);
Sdf Ellipse(stVec2 centre, stVec2 radii);  // approximate distance, fine for fills

Sdf Union(Sdf a, Sdf b);
Sdf Cut(Sdf a, Sdf b);        // a without b
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float amount);  // positive grows the shape
Sdf Outline(Sdf a, float thickness);
Sdf MirrorY(Sdf a);           // the shape's half at negative y, mirrored to positive y

// Paints
Paint Solid(stColor c);
Paint Linear(stVec2 from, stVec2 to, stColor a, stColor b);
Paint Radial(stVec2 centre, float radius, stColor inner, stColor outer);
