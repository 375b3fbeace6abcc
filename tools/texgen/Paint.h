// Paint.h -- filling shapes on a canvas: colours and gradients, soft shadows, glows and light
#pragma once

#include "Canvas.h"
#include "Shapes.h"

#include <functional>
#include <vector>

namespace texgen
{

// The colour a fill takes at a point (its alpha scales the fill).
using Paint = std::function<Color(float x, float y)>;

struct Stop
{
    float t;
    Color c;
};

Paint Solid(Color c);
// Colours along the line from (x0, y0) to (x1, y1), held beyond its ends.
Paint Linear(float x0, float y0, float x1, float y1, std::vector<Stop> stops);
Paint Linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
// Colours by distance from a centre, t = distance / radius.
Paint Radial(float cx, float cy, float radius, std::vector<Stop> stops);
// Colour of a stop list at t (clamped to its ends).
Color At(const std::vector<Stop>& stops, float t);

// Draws the paint over the canvas inside the shape. soft widens the anti-aliased edge (1 = one pixel).
void Fill(Canvas& canvas, const Field& shape, const Paint& paint, float soft = 1.0f);
void Fill(Canvas& canvas, const Field& shape, Color c, float soft = 1.0f);
void Fill(Canvas& canvas, const Field& shape, const Paint& paint, float soft, Box bounds);
void Fill(Canvas& canvas, const Field& shape, Color c, float soft, Box bounds);
// Adds the paint as light inside the shape (for glows drawn on opaque pictures).
void Light(Canvas& canvas, const Field& shape, const Paint& paint, float soft = 1.0f);
void Light(Canvas& canvas, const Field& shape, const Paint& paint, float soft, Box bounds);
// A soft shadow of the shape, offset and blurred by about blur pixels.
void Shadow(Canvas& canvas, const Field& shape, float dx, float dy, float blur, Color c);
void Shadow(Canvas& canvas, const Field& shape, float dx, float dy, float blur, Color c, Box bounds);
// Light falling off outside the shape over about radius pixels (full inside); additive or drawn over.
void Glow(Canvas& canvas, const Field& shape, float radius, Color c, bool additive = false);
void Glow(Canvas& canvas, const Field& shape, float radius, Color c, bool additive, Box bounds);
// Darkens (or lightens, with a light colour) the inside of a shape near its edge, over width pixels:
// the bevel that makes flat plates look rounded.
void Bevel(Canvas& canvas, const Field& shape, float width, Color c, Box bounds);
void Bevel(Canvas& canvas, const Field& shape, float width, Color c);

} // namespace texgen
