// HiddenScenesTest.cpp -- the hidden-object scenes hide their objects: each stands among scenery, in
// colours close to the picture around it, with look-alike scenery that no goal counts
#include "DataPictures.h"
#include "DrawnLevel.h"
#include "entities/ceGameEntity.h"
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

// The playfield in units.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
// The level lights its hidden objects with the water's colour between its dark and bright ends, about
// half way on the whole as the waves pass. Scenery takes the light its layout gives it ("itemfade").
constexpr float kObjectLight = 0.5f;
// Hidden: at least half of an object's outline lies on or against scenery, and its colour differs from
// what lies just outside it (dE2000) by no more than a player sees only when looking for it; captured
// frames show objects at 13 to 18 glowing out of their beds. Findable: at least this share of its
// picture shows, so that its shape can be made out (a compass showing a fifth of its rim under a rock
// was lost; a jellyfish showing its dome at 0.38 was found).
constexpr float kLeastAmong = 0.5f, kLeastShown = 0.35f;
constexpr double kLargestDifference = 12.0;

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

// A scene's pictures as its layout places them.
struct Scene
{
    std::string level, background;
    Rgb dark{}, bright{};
    std::vector<Piece> pieces;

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

// The scenes as the game draws them: each object's pixels are those that change when it alone is left
// out of the frame, the scenery's those that change when every picture but the glints is.
class DrawnHiddenScenes : public datatest::DrawnLevel
{
  protected:
    // An outline pixel is among scenery when scenery lies within 6 units of it.
    static constexpr int kNear = int(6.0 * kScale + 0.5);
    // The pixels just outside an object: the ring 10 units wide.
    static constexpr int kRing = int(10.0 * kScale + 0.5);

    struct Measure
    {
        float among = 0, shown = 0;
        double difference = 0;
        datatest::Rgb own{}, around{};
    };

    // Calls visit(j) for each pixel j within radius r of pixel i.
    template <typename F> static void Around(const datatest::Frame& f, size_t i, int r, F visit)
    {
        const int x = int(i % size_t(f.width)), y = int(i / size_t(f.width));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                const int qx = x + dx, qy = y + dy;
                if (qx >= 0 && qy >= 0 && qx < f.width && qy < f.height && dx * dx + dy * dy <= r * r)
                    visit(size_t(qy) * size_t(f.width) + size_t(qx));
            }
    }

    static bool Inside(const datatest::Frame& f, const std::vector<char>& mask, size_t i)
    {
        const size_t w = size_t(f.width);
        return mask[i] && i % w > 0 && i % w + 1 < w && i >= w && i + w < mask.size() && mask[i - 1] &&
               mask[i + 1] && mask[i - w] && mask[i + w];
    }

    // own: the object's drawn pixels; alone: what it draws with no other picture over the background;
    // scenery: what every picture draws.
    static Measure Judge(const datatest::Frame& frame, const std::vector<char>& own,
                         const std::vector<char>& alone, const std::vector<char>& scenery)
    {
        Measure m;
        size_t outline = 0, near = 0, shown = 0, whole = 0;
        std::vector<char> ring(own.size(), 0), inner(own.size(), 0);
        for (size_t i = 0; i < own.size(); ++i)
        {
            whole += alone[i] ? 1 : 0;
            if (!own[i])
                continue;
            shown += alone[i] ? 1 : 0;
            Around(frame, i, kRing, [&](size_t j) { ring[j] = ring[j] || !own[j]; });
            if (Inside(frame, own, i))
            {
                inner[i] = 1;
                continue;
            }
            ++outline;
            bool found = false;
            Around(frame, i, kNear, [&](size_t j) { found = found || (scenery[j] && !own[j]); });
            near += found ? 1 : 0;
        }
        m.among = outline ? float(near) / float(outline) : 0.0f;
        m.shown = whole ? float(shown) / float(whole) : 0.0f;
        m.own = frame.MeanOf(inner);
        m.around = frame.MeanOf(ring);
        m.difference = datatest::DeltaE2000(datatest::ToLab(m.own), datatest::ToLab(m.around));
        return m;
    }
};

TEST_F(DrawnHiddenScenes, ObjectsHideAmongSceneryInTheirSurroundingsColoursYetShow)
{
    const std::vector<Scene> scenes = HiddenScenes();
    ASSERT_EQ(scenes.size(), 12u);
    for (const Scene& s : scenes)
    {
        SCOPED_TRACE(s.level);
        Load(s.level);
        // Past every object's wait and fade-in.
        Run(14.0f);
        std::vector<cBody*> objects, pictures;
        for (cBody* b : Bodies("GAMEENTITY"))
        {
            auto* e = static_cast<ceGameEntity*>(b);
            const bool hidden = e->GetStringProperty("Type") == "hidden";
            const int32_t group = int32_t(e->GetProperty("HiddenGroup"));
            if (hidden && ((group >= 50 && group < 60) || group == 101))
                continue; // glints and the star bubble: light, not scenery
            pictures.push_back(b);
            // What the goals send the player to find, and the key; the chests and oysters hold finds.
            if (hidden && (group < 50 || group == 100))
                objects.push_back(b);
        }
        EXPECT_GT(objects.size(), 4u);
        const datatest::Frame frame = Draw(), bare = DrawWithout(pictures);
        frame.Save(FramesFolder(), s.level);
        const std::vector<char> scenery = frame.Differing(bare);
        float leastAmong = 1.0f, leastShown = 1.0f;
        double largest = 0.0, sum = 0.0;
        for (cBody* o : objects)
        {
            std::vector<cBody*> others;
            for (cBody* p : pictures)
                if (p != o)
                    others.push_back(p);
            const Measure m = Judge(frame, frame.Differing(DrawWithout({o})),
                                    DrawWithout(others).Differing(bare), scenery);
            const char* name = o->GetName().CStr();
            EXPECT_GE(m.among, kLeastAmong) << name << ": too little of its outline among scenery";
            EXPECT_GE(m.shown, kLeastShown) << name << ": too little of it shows";
            EXPECT_LE(m.difference, kLargestDifference) << name << ": its colours stand out";
            std::printf("  %-14s among %.2f shown %.2f dE2000 %.1f (%02x%02x%02x against %02x%02x%02x)\n", name,
                        m.among, m.shown, m.difference, int(m.own[0]), int(m.own[1]), int(m.own[2]),
                        int(m.around[0]), int(m.around[1]), int(m.around[2]));
            leastAmong = std::min(leastAmong, m.among);
            leastShown = std::min(leastShown, m.shown);
            largest = std::max(largest, m.difference);
            sum += m.difference;
        }
        std::printf("%s: %zu objects, least among scenery %.2f, least shown %.2f, dE2000 mean %.1f, "
                    "largest %.1f\n",
                    s.level.c_str(), objects.size(), leastAmong, leastShown, sum / double(objects.size()),
                    largest);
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
