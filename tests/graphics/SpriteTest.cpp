// SpriteTest.cpp -- sprite quads as functions of size, origin, frame, texture rectangle, skew and rotation
#include "graphics/cSprite.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// The quad is written while drawing and not by the setters, so the vertices are fetched after
// Draw. The pointer leads into the sprite's own data and must not outlive the sprite.
const cVertexColorTex* Build(cSprite& sprite)
{
    sprite.Draw(cMatrix(), false);
    return sprite.Vertices<cVertexColorTex>();
}
} // namespace

TEST(SpriteGeometry, PositionsByOriginAndYConvention)
{
    struct Case
    {
        const char* what;
        bool cornerOrigin, yDown;
        // A new sprite measures 256 x 256, so a centred one runs from -128 to 128. With y up, the
        // top vertex has the larger y.
        float x0, y0, x3, y3; // top-left and bottom-right vertex
    } cases[] = {
        {"centred y-down", false, true, -128, -128, 128, 128},
        {"centred y-up", false, false, -128, 128, 128, -128},
        {"corner origin y-down", true, true, 0, 0, 256, 256},
        {"corner origin y-up", true, false, 0, 256, 256, 0},
    };
    for (const Case& c : cases)
    {
        cSprite sprite;
        sprite.SetCornerOrigin(c.cornerOrigin);
        sprite.SetYDown(c.yDown);
        const cVertexColorTex* v = Build(sprite);
        ASSERT_EQ(sprite.GetVertexCount(), 4) << c.what;
        ASSERT_EQ(sprite.GetIndexCount(0), 6) << c.what;
        EXPECT_EQ(v[0].x, c.x0) << c.what;
        EXPECT_EQ(v[0].y, c.y0) << c.what;
        EXPECT_EQ(v[3].x, c.x3) << c.what;
        EXPECT_EQ(v[3].y, c.y3) << c.what;
        // Vertex 1 shares the right edge and vertex 2 the bottom edge with vertex 3. This fixes
        // the order as top-left, top-right, bottom-left, bottom-right, which the other tests rely
        // on.
        EXPECT_EQ(v[1].x, c.x3) << c.what;
        EXPECT_EQ(v[2].y, c.y3) << c.what;
    }
}

TEST(SpriteGeometry, EdgeOffsetsMoveEdgesBySizeFractions)
{
    cSprite sprite;
    sprite.SetSize(100, 50);
    sprite.SetYDown(true);
    sprite.SetCornerOrigin(true);
    // The order is left, top, right, bottom, each a fraction of the size along its axis: left 0.1
    // * 100 = 10, top 0.2 * 50 = 10, right 100 - 0.5 * 100 = 50, and bottom stays at 50.
    sprite.SetEdgeOffsets(0.1f, 0.2f, -0.5f, 0.0f);
    const cVertexColorTex* v = Build(sprite);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 10);
    EXPECT_FLOAT_EQ(v[1].x, 50);
    EXPECT_FLOAT_EQ(v[3].y, 50);
}

TEST(SpriteGeometry, TextureCoordinatesByFrameAndFlags)
{
    struct Case
    {
        const char* what;
        // Frame -1 shows the whole texture. Frame 5 with 4 columns is column 5 % 4 = 1 in row 5 /
        // 4 = 1, and cells are as high as they are wide, so both u and v run from 0.25 to 0.5.
        int frame, columns;
        bool billboard, yDown;
        // Vertex 0 is top-left and vertex 3 bottom-right, so a flipped axis shows as the start
        // value being larger than the end value.
        float u0, v0, u3, v3;
    } cases[] = {
        {"frame 5 of 4 columns", 5, 4, true, false, 0.25f, 0.25f, 0.5f, 0.5f},
        {"billboard", -1, 1, true, false, 0, 0, 1, 1},
        {"y-down, no billboard: V flipped", -1, 1, false, true, 0, 1, 1, 0},
        {"neither: U mirrored", -1, 1, false, false, 1, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        cSprite sprite;
        sprite.SetFrame(c.frame);
        sprite.SetFrameColumns(c.columns);
        sprite.SetBillboard(c.billboard);
        sprite.SetYDown(c.yDown);
        const cVertexColorTex* v = Build(sprite);
        EXPECT_FLOAT_EQ(v[0].u, c.u0) << c.what;
        EXPECT_FLOAT_EQ(v[0].v, c.v0) << c.what;
        EXPECT_FLOAT_EQ(v[3].u, c.u3) << c.what;
        EXPECT_FLOAT_EQ(v[3].v, c.v3) << c.what;
    }
}

TEST(SpriteGeometry, UvRectNarrowsTheCell)
{
    cSprite sprite;
    // The values are left, top, right, bottom. With no frame set, the cell is the whole texture,
    // so they appear unchanged in the vertices.
    sprite.SetUVRect(0.25f, 0.5f, 0.75f, 1.0f);
    const cVertexColorTex* v = Build(sprite);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[1].u, 0.75f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}

TEST(SpriteGeometry, SkewSlidesAndTiltsTheTopEdge)
{
    cSprite sprite;
    sprite.SetYDown(true);
    sprite.SetSkew(8);
    const cVertexColorTex* v = Build(sprite);
    // Both top corners slide by the skew, -128 + 8 = -120 and 128 + 8 = 136, while the left one
    // rises by one unit and the right one sinks by one.
    EXPECT_FLOAT_EQ(v[0].x, -120);
    EXPECT_FLOAT_EQ(v[1].x, 136);
    EXPECT_FLOAT_EQ(v[0].y, -129);
    EXPECT_FLOAT_EQ(v[1].y, -127);
    EXPECT_FLOAT_EQ(v[2].x, -128) << "bottom edge stays";
    EXPECT_FLOAT_EQ(v[3].y, 128);
}

TEST(SpriteGeometry, RotationTurnsAboutTheCentre)
{
    cSprite sprite;
    sprite.SetYDown(true);
    sprite.SetCornerOrigin(true);
    sprite.SetSize(10, 10);
    // The centre is given in the sprite's own coordinates. With the origin in the corner, (5, 5)
    // is the middle of the 10 x 10 quad.
    sprite.SetRotationCentre(5, 5);
    sprite.SetRotation(3.14159265f / 2);
    const cVertexColorTex* v = Build(sprite);
    // (0, 0) turns a quarter about (5, 5) to (10, 0).
    EXPECT_NEAR(v[0].x, 10, 1e-4);
    EXPECT_NEAR(v[0].y, 0, 1e-4);
    // The bottom-right corner (10, 10) goes to (0, 10). With y down, a positive angle therefore
    // turns clockwise on screen.
    EXPECT_NEAR(v[3].x, 0, 1e-4);
    EXPECT_NEAR(v[3].y, 10, 1e-4);
}

TEST(SpriteColor, FadeReachesCornersWithoutTheirOwnColour)
{
    cSprite sprite;
    sprite.SetColor(0xFFFFFFFF);
    // A corner colour of 0 means the corner has none of its own and takes the sprite's colour, so
    // only the top-right corner is set here.
    sprite.SetCornerColors(0, 0xFF00FF00, 0, 0);
    sprite.StartColorFade(0xFF000000, 1.0f);
    sprite.Update(0.5f);
    const cVertexColorTex* v = Build(sprite);
    // The base class's colour is read explicitly, because that is the value the running fade
    // changes and the corners without their own colour must follow.
    const cColor mid = sprite.cModel::GetColor();
    EXPECT_NE(mid, 0xFFFFFFFFu);
    EXPECT_EQ(v[0].diffuse, mid);
    EXPECT_EQ(v[1].diffuse, 0xFF00FF00u) << "top-right keeps its own colour";
    EXPECT_EQ(v[2].diffuse, mid);
    // The updates add up to 1.1 seconds of a 1 second fade. The colour must stop at the target and
    // not run past it.
    sprite.Update(0.6f);
    v = Build(sprite);
    EXPECT_EQ(v[3].diffuse, 0xFF000000u);
    EXPECT_EQ(sprite.GetColor(), 0xFF000000u);
}

TEST(SpriteColor, SetColorStopsFadeAndRebuildsEveryDraw)
{
    cSprite sprite;
    sprite.StartColorFade(0xFF000000, 1.0f);
    // Setting a colour ends the fade; otherwise the next update would overwrite the new colour.
    sprite.SetColor(0xFF123456);
    EXPECT_FALSE(sprite.IsFading());
    const cVertexColorTex* v = Build(sprite);
    EXPECT_EQ(v[0].diffuse, 0xFF123456u);
    // The dirty mark stays set after a draw, so it cannot be used to tell whether a sprite's quad
    // is out of date.
    EXPECT_TRUE(sprite.IsDirty()) << "sprites stay dirty";
    sprite.SetCornerColors(0xFF0000FF, 0, 0, 0);
    v = Build(sprite);
    EXPECT_EQ(v[0].diffuse, 0xFF0000FFu);
}

TEST(SpriteGeometry, UnchangedSpritesKeepTheirQuadAndChangesWithoutADirtyMarkStillShow)
{
    struct Case
    {
        const char* what;
        // Null when the default state is enough. The column case needs frame 1 first, because
        // without a frame the column count changes nothing; with it, u starts at 1 / 4 = 0.25.
        void (*prepare)(cSprite&);
        void (*change)(cSprite&);
        bool (*shows)(const cVertexColorTex*);
    } cases[] = {
        {"corner origin", nullptr, [](cSprite& s) { s.SetCornerOrigin(true); },
         [](const cVertexColorTex* v) { return v[0].x == 0.0f; }},
        {"y-down", nullptr, [](cSprite& s) { s.SetYDown(true); },
         [](const cVertexColorTex* v) { return v[0].y == -128.0f; }},
        {"billboard off", nullptr, [](cSprite& s) { s.SetBillboard(false); },
         [](const cVertexColorTex* v) { return v[0].u == 1.0f; }},
        {"frame columns", [](cSprite& s) { s.SetFrame(1); }, [](cSprite& s) { s.SetFrameColumns(4); },
         [](const cVertexColorTex* v) { return v[0].u == 0.25f; }},
        {"edge offsets reset", [](cSprite& s) { s.SetEdgeOffsets(0.5f, 0, 0, 0); },
         [](cSprite& s) { s.ResetEdgeOffsets(); },
         [](const cVertexColorTex* v) { return v[0].x == -128.0f; }},
        {"model colour fade", nullptr, [](cSprite& s) { s.StartColorFade(0xFF000000, 0.5f), s.Update(0.5f); },
         [](const cVertexColorTex* v) { return v[0].diffuse == 0xFF000000u; }},
    };
    for (const Case& c : cases)
    {
        cSprite sprite;
        if (c.prepare)
            c.prepare(sprite);
        // Writes the quad once, which gives the next draw a state to compare with.
        Build(sprite);
        // Nothing changed: the next draw leaves the quad as it stands (a mark shows it was not written).
        sprite.Vertices<cVertexColorTex>()[3].z = 7.0f;
        EXPECT_EQ(Build(sprite)[3].z, 7.0f) << c.what;
        c.change(sprite);
        const cVertexColorTex* v = Build(sprite);
        EXPECT_TRUE(c.shows(v)) << c.what;
        // The mark of 7 is gone, which proves that the whole quad was written again after the
        // change, not just the value looked at by the case.
        EXPECT_EQ(v[3].z, 0.0f) << c.what << ": written again";
        EXPECT_TRUE(sprite.IsDirty()) << c.what;
    }
}

TEST(SpriteSize, KeepAspectWithoutTextureUsesTheWidth)
{
    cSprite sprite;
    // With no texture there is no aspect ratio to keep, so the height simply takes the width.
    sprite.SetWidthKeepAspect(200);
    EXPECT_EQ(sprite.GetWidth(), 200);
    EXPECT_EQ(sprite.GetHeight(), 200);
}
