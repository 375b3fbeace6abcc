// BoardStarsTest.cpp -- the stars a drop collects stand wholly in sight, between the rock pillars drawn at
// both sides of the field
#include "DataPictures.h"
#include "DrawnLevel.h"
#include "entities/ceGameEntity.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using datatest::Picture;

// The levels whose layout spawns an entity of a collectible definition.
std::vector<std::string> LevelsWithCollectibles()
{
    const std::regex spawn("SpawnSpecial \\S+ GAMEENTITY (\\S+) ");
    const std::regex collectible("sp \"Type\" \"collectible\"");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(datatest::Staged("scripts/layouts")))
    {
        const std::string file = entry.path().filename().string();
        if (file.rfind("level_", 0) != 0 || entry.path().extension() != ".vsc")
            continue;
        std::ifstream in(entry.path());
        bool found = false;
        for (std::string line; !found && std::getline(in, line);)
        {
            std::smatch m;
            if (!std::regex_search(line, m, spawn))
                continue;
            std::ifstream definition(datatest::Staged("scripts/" + m[1].str() + ".vsc"));
            const std::string text((std::istreambuf_iterator<char>(definition)),
                                   std::istreambuf_iterator<char>());
            found = std::regex_search(text, collectible);
        }
        if (found)
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A side wall as drawn: for each playfield unit of height, the x its picture reaches into the field
// from its side (the left wall's largest drawn x, the right wall's smallest).
struct Wall
{
    bool left = true;
    std::vector<float> reach; // by unit of height, 0 to 1200

    // Whether the box's x range keeps clear of the wall over the box's heights.
    bool Clear(float x0, float x1, float y0, float y1) const
    {
        for (int y = std::max(0, int(std::floor(y0))); y < std::min(int(reach.size()), int(std::ceil(y1)));
             ++y)
            if (left ? x0 < reach[size_t(y)] : x1 > reach[size_t(y)])
                return false;
        return true;
    }
};

// The wall from its sprite (corner origin, y down) and its picture's drawn texels.
Wall WallOf(const cSprite& sprite, bool left)
{
    Wall wall;
    wall.left = left;
    const std::string texture = sprite.GetFirstTexture()->GetName().CStr();
    Picture p;
    EXPECT_TRUE(datatest::Load(datatest::Staged("textures/" + texture + ".png"), p)) << texture;
    if (p.width == 0 || p.height == 0)
        return wall;
    const cVector3 at = sprite.GetPosition();
    const float sx = sprite.GetWidth() / float(p.width), sy = sprite.GetHeight() / float(p.height);
    wall.reach.assign(1200, left ? -1e9f : 1e9f);
    for (int v = 0; v < p.height; ++v)
        for (int u = 0; u < p.width; ++u)
        {
            if (p.Alpha(u, v) == 0)
                continue;
            // A texel covers [u, u + 1) of the picture.
            const float x = at.x + float(left ? u + 1 : u) * sx;
            const int top = std::max(0, int(at.y + float(v) * sy));
            const int bottom = std::min(1200, int(std::ceil(at.y + float(v + 1) * sy)));
            for (int y = top; y < bottom; ++y)
            {
                float& reach = wall.reach[size_t(y)];
                reach = left ? std::max(reach, x) : std::min(reach, x);
            }
        }
    return wall;
}

class BoardStars : public datatest::DrawnLevel
{
};

// The launcher's bumpers are rocky pillars standing over both sides of the field; a star that reaches
// under one shows only in part (a player saw half stars at both walls of a board). Every collectible's
// picture keeps clear of both pillars' drawn texels once they rest by the walls.
TEST_F(BoardStars, EveryCollectibleStandsBetweenTheSideWallsPictures)
{
    const std::vector<std::string> levels = LevelsWithCollectibles();
    int32_t stars = 0;
    for (const std::string& name : levels)
    {
        Load(name);
        Run(2.0f);
        cSprite* bumpers[2] = {level->GetBumper(0), level->GetBumper(1)};
        ASSERT_TRUE(bumpers[0] && bumpers[1]) << name;
        ASSERT_TRUE(bumpers[0]->IsVisible() && bumpers[1]->IsVisible()) << name;
        const Wall walls[2] = {WallOf(*bumpers[0], true), WallOf(*bumpers[1], false)};
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
        {
            auto* entity = dynamic_cast<ceGameEntity*>(level->GetChild(i));
            if (!entity || !entity->GetStringProperty("Type").IsEqualText("collectible") ||
                !entity->GetImage())
                continue;
            ++stars;
            const cVector3 at = entity->GetLocalPosition();
            const float hw = entity->GetImage()->GetWidth() * 0.5f,
                        hh = entity->GetImage()->GetHeight() * 0.5f;
            for (const Wall& wall : walls)
                EXPECT_TRUE(wall.Clear(at.x - hw, at.x + hw, at.y - hh, at.y + hh))
                    << name << " " << entity->GetName().CStr() << " at " << at.x << "," << at.y
                    << " reaches under the " << (wall.left ? "left" : "right") << " wall's picture";
        }
    }
    EXPECT_GE(levels.size(), 4u);
    EXPECT_GT(stars, 100);
}

// The wall as the pictures draw it: solid over the field's whole height, its face about 130 units in
// from either side.
TEST_F(BoardStars, TheSideWallsReachIntoTheFieldAsDrawn)
{
    Load("level_4_07");
    Run(2.0f);
    const Wall left = WallOf(*level->GetBumper(0), true), right = WallOf(*level->GetBumper(1), false);
    ASSERT_EQ(left.reach.size(), 1200u);
    ASSERT_EQ(right.reach.size(), 1200u);
    for (size_t y = 0; y < 1200; ++y)
    {
        EXPECT_GT(left.reach[y], 100.0f) << y;
        EXPECT_LT(left.reach[y], 170.0f) << y;
        EXPECT_GT(right.reach[y], 1430.0f) << y;
        EXPECT_LT(right.reach[y], 1500.0f) << y;
    }
    // A star beside a wall's face is refused, one inside the channels is not.
    EXPECT_FALSE(left.Clear(110.0f, 190.0f, 880.0f, 960.0f));
    EXPECT_TRUE(left.Clear(270.0f, 350.0f, 880.0f, 960.0f));
    EXPECT_FALSE(right.Clear(1410.0f, 1490.0f, 280.0f, 360.0f));
    EXPECT_TRUE(right.Clear(1260.0f, 1340.0f, 280.0f, 360.0f));
}
} // namespace
