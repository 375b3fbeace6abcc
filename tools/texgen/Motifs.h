// Motifs.h -- drawing pieces that recur across the game's pictures: balls, plates, stars, gems, icons
#pragma once

#include "Paint.h"

namespace texgen
{

constexpr float kPi = 3.14159265f;

// The seven ordinary orbel colours, orbel_01 to orbel_07.
extern const uint32_t kOrbelColours[7];

// A glossy opaque ball lit from the upper left; ambient sets how bright its shadowed side stays.
void GlossyBall(Canvas& c, float cx, float cy, float r, Color base, float ambient = 0.42f);
// A clear glass bubble: faint tinted body, bright rim and highlights.
void GlassBubble(Canvas& c, float cx, float cy, float r, Color tint, float body = 0.18f);
// The bright spot and small reflections that sit on top of any ball.
void BallHighlight(Canvas& c, float cx, float cy, float r, float strength = 1.0f);

// How a plate (panel, button, frame) is coloured.
struct PlateStyle
{
    Color top, bottom;       // fill gradient
    Color rimLight, rimDark; // rim gradient, top to bottom
    float rim = 3;           // rim width in pixels (0: none)
    float bevel = 8;         // width of the inner shading
    Color bevelColor = {0, 0, 0, 0.35f};
    float shadowBlur = 6;
    Color shadow = {0, 0, 0, 0.45f};
    float shadowDy = 4;
    float gloss = 0.16f; // strength of the sheen over the top half
};
PlateStyle SeaGlassPlate();
PlateStyle ParchmentPlate();
PlateStyle BrassPlate();
PlateStyle StonePlate();
// Draws a plate whose shape spans y0..y1 (for the gradients).
void Plate(Canvas& c, const Field& shape, const PlateStyle& style, float y0, float y1);
void Plate(Canvas& c, const Field& shape, const PlateStyle& style, float y0, float y1, Box bounds);

// A shaded golden five-pointed star.
void GoldStar(Canvas& c, float cx, float cy, float r, float rotation = 0);
// A gold coin with an embossed star.
void StarCoin(Canvas& c, float cx, float cy, float r);
// A faceted gem: cut 0 round, 1 square step cut, 2 drop, 3 hexagon.
void Gem(Canvas& c, float cx, float cy, float r, Color base, int cut);
// A cartoon skull (bone coloured) with dark eyes.
void Skull(Canvas& c, float cx, float cy, float s, Color bone, Color holes);
// A padlock of brass.
void Padlock(Canvas& c, float cx, float cy, float s);

// Icon shapes fitting a square of side s around (cx, cy).
Field ClockIcon(float cx, float cy, float s);
Field OrbelsIcon(float cx, float cy, float s);
Field BurstIcon(float cx, float cy, float s);
Field SparkleIcon(float cx, float cy, float s);
Field CheckIcon(float cx, float cy, float s);
Field CrossIcon(float cx, float cy, float s);
Field MagnifierIcon(float cx, float cy, float s);
Field FlagIcon(float cx, float cy, float s);
Field BoltIcon(float cx, float cy, float s);
Field BeamIcon(float cx, float cy, float s);
Field SwapIcon(float cx, float cy, float s);
Field BombIcon(float cx, float cy, float s);
Field GhostIcon(float cx, float cy, float s);
Field BouncyIcon(float cx, float cy, float s);

// Draws an icon shape as a raised emblem: dark outline and shadow, fill gradient, highlight.
void Emblem(Canvas& c, const Field& shape, Color light, Color dark, float y0, float y1, float outline = 2.5f);
// The same within bounds (the shape with its outline and shadow must lie inside them).
void Emblem(Canvas& c, const Field& shape, Color light, Color dark, float y0, float y1, float outline,
            Box bounds);
// A rainbow arc of bands centred on (cx, cy).
void RainbowIcon(Canvas& c, float cx, float cy, float s, float alpha = 1.0f);

} // namespace texgen
