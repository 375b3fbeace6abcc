// HiddenScenesTest.cpp -- the hidden-object scenes hide their objects: each stands among scenery, in
// colours close to the picture around it, with look-alike scenery that no goal counts
#include "DataPictures.h"
#include "support/FolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The playfield the scene is drawn on, in units, and the background's stretch over it: the level
// lays its background picture over x -267 to 1867 and y -1 to 1200.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr float kBackgroundLeft = -267.0f, kBackgroundTop = -1.0f;
constexpr float kBackgroundWidth = 2134.0f, kBackgroundHeight = 1201.0f;
// The level lights its pictures with the water's colour between its dark and bright ends: a captured
// frame shows the background at about 0.68 of the way, the hidden objects at 0.35 to 0.85 as the waves
// pass, about half way on the whole. Scenery takes the light its layout gives it ("itemfade").
constexpr float kBackgroundLight = 0.68f, kObjectLight = 0.5f;
// An outline point counts as among scenery when another picture is this close (units).
constexpr int kNear = 6;
// The picture around an object: the ring this wide outside its outline.
constexpr int kRing = 16;

using datatest::Picture;

const Picture& Texture(const std::string& image)
{
    static std::map<std::string, Picture> cache;
    auto [it, added] = cache.try_emplace(image);
    if (added)
    {
        EXPECT_TRUE(datatest::Load(datatest::Staged("textures/" + image + ".png"), it->second)) << image;
    }
    return it->second;
}

// The words of a script's lines (quotes dropped).
std::vector<std::vector<std::string>> ScriptLines(const fs::path& path)
{
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::replace(line.begin(), line.end(), '"', ' ');
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (!w.empty())
            out.push_back(w);
    }
    return out;
}

using Rgb = std::array<float, 3>;

Rgb Hex(const std::string& argb)
{
    const unsigned long v = std::stoul(argb, nullptr, 16);
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f};
}

Rgb Between(const Rgb& a, const Rgb& b, float t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// One spawned picture of a scene, as its definition sets it up.
struct Piece
{
    std::string name, definition, image, type;
    int group = 0;
    float x = 0, y = 0, size = 0, cx = 0, cy = 0;
    std::array<float, 3> light{1.0f, 1.0f, 1.0f};
    bool Object() const
    {
        return type == "hidden" && (group < 50 || group == 100 || group == 200 || group == 300);
    }
    // Glints are faint light, the star coin a bubble that rises away: neither is scenery.
    bool Drawn() const
    {
        return !image.empty() && !(type == "hidden" && ((group >= 50 && group < 60) || group == 101));
    }
};

Piece Spawned(const std::vector<std::string>& w)
{
    Piece p;
    p.name = w[1];
    p.definition = w[3];
    p.x = std::stof(w[4]);
    p.y = std::stof(w[5]);
    for (const auto& d :
         ScriptLines(testfolders::SourceDir() / "data" / "scripts" / (p.definition + ".vsc")))
    {
        if (d.size() < 3 || d[0] != "sp")
            continue;
        if (d[1] == "Image")
            p.image = d[2];
        else if (d[1] == "Type")
            p.type = d[2];
        else if (d[1] == "HiddenGroup")
            p.group = std::stoi(d[2]);
        else if (d[1] == "Size")
            p.size = std::stof(d[2]);
        else if (d[1] == "GroundCenter" && d.size() >= 4)
        {
            p.cx = std::stof(d[2]);
            p.cy = std::stof(d[3]);
        }
    }
    return p;
}

// CIE76: the distance of the two colours in L*a*b*.
float DeltaE(const Rgb& a, const Rgb& b)
{
    const datatest::Lab p = datatest::ToLab({a[0], a[1], a[2]}), q = datatest::ToLab({b[0], b[1], b[2]});
    return float(std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                           (p[2] - q[2]) * (p[2] - q[2])));
}

// A scene drawn as the level draws it: the background, then each picture in spawn order over it.
struct Scene
{
    std::string level, background;
    Rgb dark{}, bright{};
    std::vector<Piece> pieces;
    std::vector<Rgb> colour = std::vector<Rgb>(size_t(kWidth) * kHeight);
    std::vector<int> cover = std::vector<int>(size_t(kWidth) * kHeight); // opaque pictures over each point

    // Calls visit(px, py, texel) for each playfield point a piece's picture covers.
    template <typename F> static void Each(const Piece& p, bool mirrored, F visit)
    {
        const Picture& t = Texture(p.image);
        if (t.width == 0 || p.size <= 0)
            return;
        const float scale = p.size / float(t.width);
        const int left = int(std::lround(p.x - p.cx)), top = int(std::lround(p.y - p.cy));
        const int w = int(std::lround(p.size)), h = int(std::lround(float(t.height) * scale));
        for (int y = std::max(0, top); y < std::min(kHeight, top + h); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, left + w); ++x)
            {
                int u = std::min(t.width - 1, int(float(x - left) / scale));
                const int v = std::min(t.height - 1, int(float(y - top) / scale));
                if (mirrored)
                    u = t.width - 1 - u;
                visit(x, y, t.At(u, v));
            }
    }

    void Draw()
    {
        const Picture& bg = Texture(background);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const int u = std::clamp(
                    int((float(x) - kBackgroundLeft) / kBackgroundWidth * float(bg.width)), 0, bg.width - 1);
                const int v =
                    std::clamp(int((float(y) - kBackgroundTop) / kBackgroundHeight * float(bg.height)), 0,
                               bg.height - 1);
                const unsigned char* c = bg.At(u, v);
                const Rgb l = Between(dark, bright, kBackgroundLight);
                colour[size_t(y) * kWidth + size_t(x)] = {float(c[0]) * l[0], float(c[1]) * l[1],
                                                          float(c[2]) * l[2]};
            }
        for (const Piece& p : pieces)
        {
            if (!p.Drawn())
                continue;
            Each(p, false,
                 [&](int x, int y, const unsigned char* c)
                 {
                     const float a = float(c[3]) / 255.0f;
                     Rgb& d = colour[size_t(y) * kWidth + size_t(x)];
                     for (int k = 0; k < 3; ++k)
                         d[size_t(k)] += (float(c[k]) * p.light[size_t(k)] - d[size_t(k)]) * a;
                     if (c[3] >= 128)
                         ++cover[size_t(y) * kWidth + size_t(x)];
                 });
        }
    }

    // The object's own opaque points, as a mask over the playfield.
    std::vector<char> Mask(const Piece& p, bool mirrored) const
    {
        std::vector<char> mask(size_t(kWidth) * kHeight, 0);
        Each(p, mirrored,
             [&](int x, int y, const unsigned char* c)
             {
                 if (c[3] >= 128)
                     mask[size_t(y) * kWidth + size_t(x)] = 1;
             });
        return mask;
    }

    // The share of the object's outline that another picture covers or comes within kNear of. The
    // level may draw an object mirrored: the smaller share of both ways counts.
    float AmongScenery(const Piece& p) const
    {
        float least = 1.0f;
        const std::vector<char> self = Mask(p, false);
        for (const bool mirrored : {false, true})
        {
            const std::vector<char> mask = Mask(p, mirrored);
            int outline = 0, near = 0;
            for (int y = 1; y < kHeight - 1; ++y)
                for (int x = 1; x < kWidth - 1; ++x)
                {
                    const size_t i = size_t(y) * kWidth + size_t(x);
                    if (!mask[i] || (mask[i - 1] && mask[i + 1] && mask[i - kWidth] && mask[i + kWidth]))
                        continue;
                    ++outline;
                    bool found = false;
                    for (int dy = -kNear; dy <= kNear && !found; ++dy)
                        for (int dx = -kNear; dx <= kNear && !found; ++dx)
                        {
                            const int qx = x + dx, qy = y + dy;
                            if (qx < 0 || qy < 0 || qx >= kWidth || qy >= kHeight ||
                                dx * dx + dy * dy > kNear * kNear)
                                continue;
                            const size_t j = size_t(qy) * kWidth + size_t(qx);
                            // The cover counts drawn from the unmirrored object: take its own part out.
                            found = cover[j] - (self[j] ? 1 : 0) > 0;
                        }
                    near += found ? 1 : 0;
                }
            least = std::min(least, outline ? float(near) / float(outline) : 0.0f);
        }
        return least;
    }

    // The difference between the object's mean colour and that of the picture in the ring around it.
    float ColourDifference(const Piece& p) const
    {
        Rgb own{}, around{};
        float ownWeight = 0;
        Each(p, false,
             [&](int, int, const unsigned char* c)
             {
                 const float a = float(c[3]) / 255.0f;
                 for (int k = 0; k < 3; ++k)
                     own[size_t(k)] += float(c[k]) * p.light[size_t(k)] * a;
                 ownWeight += a;
             });
        const std::vector<char> mask = Mask(p, false);
        int n = 0;
        const int left = int(p.x - p.cx) - kRing, top = int(p.y - p.cy) - kRing;
        const int right = int(p.x - p.cx + p.size) + kRing, bottom = int(p.y - p.cy + p.size * 2) + kRing;
        for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, right); ++x)
            {
                if (mask[size_t(y) * kWidth + size_t(x)])
                    continue;
                bool inRing = false;
                for (int dy = -kRing; dy <= kRing && !inRing; dy += 2)
                    for (int dx = -kRing; dx <= kRing && !inRing; dx += 2)
                    {
                        const int qx = x + dx, qy = y + dy;
                        inRing = qx >= 0 && qy >= 0 && qx < kWidth && qy < kHeight &&
                                 dx * dx + dy * dy <= kRing * kRing && mask[size_t(qy) * kWidth + size_t(qx)];
                    }
                if (!inRing)
                    continue;
                for (int k = 0; k < 3; ++k)
                    around[size_t(k)] += colour[size_t(y) * kWidth + size_t(x)][size_t(k)];
                ++n;
            }
        for (int k = 0; k < 3; ++k)
        {
            own[size_t(k)] /= std::max(ownWeight, 1.0f);
            around[size_t(k)] /= float(std::max(n, 1));
        }
        return DeltaE(own, around);
    }
};

std::vector<Scene> HiddenScenes()
{
    std::vector<Scene> scenes;
    const fs::path scripts = testfolders::SourceDir() / "data" / "scripts";
    std::vector<fs::path> levels;
    for (const auto& e : fs::directory_iterator(scripts / "levels"))
        levels.push_back(e.path());
    std::sort(levels.begin(), levels.end());
    for (const fs::path& path : levels)
    {
        const std::string level = path.stem().string();
        // Story levels only: level_<episode 1-4>_<nn>.
        if (level.size() != 10 || level[6] < '1' || level[6] > '4')
            continue;
        Scene s;
        bool hidden = false;
        for (const auto& w : ScriptLines(path))
            if (w.size() >= 3 && w[0] == "sp" && w[1] == "Type")
                hidden = w[2] == "hidden";
            else if (w.size() >= 3 && w[0] == "sp" && w[1] == "ImageB")
                s.background = w[2];
            else if (w.size() >= 3 && w[0] == "sp" && w[1] == "ColorDark")
                s.dark = Hex(w[2]);
            else if (w.size() >= 3 && w[0] == "sp" && w[1] == "ColorBright")
                s.bright = Hex(w[2]);
        if (!hidden)
            continue;
        s.level = level;
        for (const auto& w : ScriptLines(scripts / "layouts" / (level + ".vsc")))
            if (w.size() >= 6 && w[0] == "SpawnSpecial")
            {
                s.pieces.push_back(Spawned(w));
                if (s.pieces.back().type == "hidden")
                    s.pieces.back().light = Between(s.dark, s.bright, kObjectLight);
            }
            else if (w.size() >= 4 && w[0] == "itemfade")
                for (Piece& p : s.pieces)
                    if (p.name == w[1])
                        p.light = Hex(w[2]);
        scenes.push_back(std::move(s));
    }
    return scenes;
}

// The first scene teaches the search and may leave its objects easier to see; the later ones hide
// them in their surroundings' colours.
float ColourBound(size_t sceneIndex)
{
    return sceneIndex == 0 ? 30.0f : 22.0f;
}

TEST(HiddenScenes, ObjectsStandAmongSceneryInTheirSurroundingsColours)
{
    const std::vector<Scene> scenes = HiddenScenes();
    ASSERT_EQ(scenes.size(), 12u);
    for (size_t k = 0; k < scenes.size(); ++k)
    {
        Scene s = scenes[k];
        s.Draw();
        float worstAmong = 1.0f, worstColour = 0.0f, sumColour = 0.0f;
        int objects = 0;
        for (const Piece& p : s.pieces)
        {
            if (!p.Object())
                continue;
            ++objects;
            const float among = s.AmongScenery(p), colour = s.ColourDifference(p);
            EXPECT_GE(among, 1.0f / 3.0f) << s.level << " " << p.name << ": too little of it among scenery";
            EXPECT_LE(colour, ColourBound(k)) << s.level << " " << p.name << ": its colours stand out";
            worstAmong = std::min(worstAmong, among);
            worstColour = std::max(worstColour, colour);
            sumColour += colour;
        }
        EXPECT_GT(objects, 4) << s.level;
        std::printf("%s: %d objects, least among scenery %.2f, colour difference mean %.1f, largest %.1f\n",
                    s.level.c_str(), objects, worstAmong, sumColour / float(std::max(objects, 1)),
                    worstColour);
    }
}

// Look-alikes: pictures outside the hidden objects (so no press finds them and no goal counts them)
// of a size and colour close to a goal object's; and later episodes hide smaller objects.
TEST(HiddenScenes, LookAlikesStayOutOfTheObjectsAndObjectsShrinkLater)
{
    std::map<char, std::pair<float, int>> sizes; // episode: sum of sizes, objects
    for (Scene s : HiddenScenes())
    {
        auto meanColour = [](const Piece& p)
        {
            Rgb sum{};
            float weight = 0;
            Scene::Each(p, false,
                        [&](int, int, const unsigned char* c)
                        {
                            for (int k = 0; k < 3; ++k)
                                sum[size_t(k)] += float(c[k]) * p.light[size_t(k)] * float(c[3]);
                            weight += float(c[3]);
                        });
            for (float& v : sum)
                v /= std::max(weight, 1.0f);
            return sum;
        };
        std::vector<const Piece*> objects, others;
        for (const Piece& p : s.pieces)
            (p.Object() ? objects : others).push_back(&p);
        // Scenery beside an object is its cover; a look-alike stands apart, where a press finds nothing
        // (a press answers the nearest member of a goal's group within its reach).
        int lookAlikes = 0;
        for (const Piece* o : others)
        {
            if (!o->Drawn() || o->type == "hidden")
                continue;
            bool apart = true, alike = false;
            for (const Piece* p : objects)
            {
                apart = apart && std::hypot(o->x - p->x, o->y - p->y) > p->size;
                alike = alike || (o->size <= p->size * 1.5f && o->size >= p->size * 0.66f &&
                                  DeltaE(meanColour(*o), meanColour(*p)) < 15.0f);
            }
            lookAlikes += apart && alike ? 1 : 0;
        }
        EXPECT_GE(lookAlikes, 2) << s.level;
        for (const Piece* p : objects)
            if (p->group < 50)
            {
                sizes[s.level[6]].first += p->size;
                ++sizes[s.level[6]].second;
            }
    }
    ASSERT_EQ(sizes.size(), 4u);
    float previous = 1e9f;
    for (const auto& [episode, sum] : sizes)
    {
        const float mean = sum.first / float(sum.second);
        EXPECT_LE(mean, previous) << "episode " << episode;
        previous = mean;
    }
    EXPECT_LT(previous, sizes['1'].first / float(sizes['1'].second) * 0.8f);
}

} // namespace
