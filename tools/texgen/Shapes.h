// Shapes.h -- signed distance fields of the shapes the drawings are made of, and their combinations
#pragma once

#include <functional>
#include <vector>

namespace texgen
{

// Signed distance in pixels from a point to a shape's edge: negative inside, positive outside.
using Field = std::function<float(float x, float y)>;

struct Point
{
    float x = 0, y = 0;
};

Field Circle(float cx, float cy, float r);
// Approximate distance to an ellipse; exact on the axes, good enough for edges of a pixel or two.
Field Ellipse(float cx, float cy, float rx, float ry);
// Box centred at (cx, cy) with half extents hx, hy and corners rounded by radius.
Field RoundBox(float cx, float cy, float hx, float hy, float radius);
// Thick line with round ends.
Field Capsule(float ax, float ay, float bx, float by, float halfWidth);
// Closed polygon (any winding, may be concave).
Field Polygon(std::vector<Point> points);
// Star with n points, outer and inner radius, first point turned by rotation (radians, 0 = up).
Field Star(float cx, float cy, float outer, float inner, int points, float rotation = 0);
// Thick open polyline with round joints.
Field Polyline(std::vector<Point> points, float halfWidth);
// Arc of a circle from angle a0 to a1 (radians, 0 = right, growing clockwise on screen), as a stroke.
Field Arc(float cx, float cy, float r, float a0, float a1, float halfWidth);

Field Union(Field a, Field b);
Field Union(std::vector<Field> parts);
Field Intersect(Field a, Field b);
// a with b cut away.
Field Subtract(Field a, Field b);
// Grows (positive) or shrinks (negative) a shape.
Field Grow(Field a, float amount);
// The band of the given half width around a shape's edge.
Field Outline(Field a, float halfWidth);
Field Translate(Field a, float dx, float dy);
// Turns a shape about (cx, cy) by angle radians (clockwise on screen).
Field Rotate(Field a, float cx, float cy, float angle);

// The shape evaluated once at the pixel centres of the box [x0, x1) x [y0, y1) and read back from there
// (to the nearest centre); outside the box it is evaluated as before. For costly shapes that several
// layers of a drawing fill, shadow and outline.
Field Cached(const Field& a, int x0, int y0, int x1, int y1);

// A smooth function of the position sampled every step pixels over a w x h picture and interpolated
// in between: for the slow gradients and noise of large pictures.
class CoarseField
{
  public:
    CoarseField(int w, int h, int step, const std::function<float(float x, float y)>& f);
    // The value at pixel (x, y).
    float At(int x, int y) const;

  private:
    int mColumns = 0, mRows = 0, mStep = 1;
    std::vector<float> mSamples;
};

} // namespace texgen
