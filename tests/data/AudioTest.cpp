// AudioTest.cpp -- the generated sounds and music: present, in the game's formats, long enough, and
// looping without a click where the game loops them
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

fs::path Audio(const std::string& name)
{
    const char* dir = std::getenv("TIDEWYN_BUILD_DIR");
    return (dir ? fs::path(dir) : fs::path(".")) / "pakroot" / "audio" / (name + ".ogg");
}

// An open Vorbis file; reads decoded samples as floats, channels interleaved.
class Ogg
{
  public:
    explicit Ogg(const fs::path& path) { mOpen = ov_fopen(path.string().c_str(), &mFile) == 0; }
    ~Ogg()
    {
        if (mOpen)
            ov_clear(&mFile);
    }
    Ogg(const Ogg&) = delete;
    Ogg& operator=(const Ogg&) = delete;

    bool IsOpen() const { return mOpen; }
    int Channels() { return ov_info(&mFile, -1)->channels; }
    long Rate() { return ov_info(&mFile, -1)->rate; }
    int64_t Frames() { return ov_pcm_total(&mFile, -1); }

    // Up to count frames from frame `from` on.
    std::vector<float> Read(int64_t from, int64_t count)
    {
        std::vector<float> out;
        if (ov_pcm_seek(&mFile, from) != 0)
            return out;
        const int channels = Channels();
        while (int64_t(out.size()) < count * channels)
        {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&mFile, &pcm, int(std::min<int64_t>(count, 4096)), &section);
            if (got <= 0)
                break;
            for (long i = 0; i < got && int64_t(out.size()) < count * channels; ++i)
                for (int c = 0; c < channels; ++c)
                    out.push_back(pcm[c][i]);
        }
        return out;
    }

  private:
    OggVorbis_File mFile{};
    bool mOpen = false;
};

// Every effect the game plays by a fixed name.
const char* const kEffects[] = {"menu_mouseover",
                                "menu_click",
                                "menu_disabled",
                                "orbel_hit1",
                                "orbel_hit2",
                                "orbel_hit3",
                                "orbel_clayhit1",
                                "orbel_clayhit2",
                                "orbel_clayhit3",
                                "orbel_woodhit1",
                                "orbel_woodhit2",
                                "orbel_woodhit3",
                                "orbel_metalhit1",
                                "orbel_metalhit2",
                                "orbel_metalhit3",
                                "match3",
                                "match3_treasure",
                                "item_match",
                                "gui_star",
                                "gui_hidden",
                                "click_cost",
                                "gui_switch",
                                "meter_fill",
                                "meter_launch",
                                "timewarning",
                                "taskcomplete",
                                "taskfailed",
                                "background_appear",
                                "intro_fade",
                                "treasure_appear",
                                "results",
                                "star_wina",
                                "star_winb",
                                "star_winc",
                                "powerup_pickup",
                                "powerup_beam_activate",
                                "powerup_beam",
                                "powerup_lightning_activate",
                                "powerup_lightning",
                                "powerup_bomb_activate",
                                "powerup_bomb",
                                "powerup_swap",
                                "powerup_laser",
                                "powerup_bouncy",
                                "powerup_colorclear",
                                "oyster_open",
                                "oyster_close",
                                "chest_open"};

// The ambient beds of our levels, one for each kind of level, and the music: the menus, the last
// seconds of a timed level and one song an episode.
const char* const kBeds[] = {"ambient_sea", "ambient_deep", "ambient_grotto", "ambient_tide", "ambient_calm"};
const char* const kMusic[] = {"menu", "orbels_timer", "game1", "game2", "game3", "game4"};

TEST(Audio, EffectsAreMonoAndMusicStereoAt44100)
{
    std::vector<std::pair<std::string, int>> sounds;
    for (const char* e : kEffects)
        sounds.push_back({std::string("sfx/") + e, 1});
    for (const char* b : kBeds)
        sounds.push_back({std::string("sfx/") + b, 1});
    for (const char* m : kMusic)
        sounds.push_back({std::string("music/") + m, 2});
    for (const auto& [name, channels] : sounds)
    {
        SCOPED_TRACE(name);
        Ogg ogg(Audio(name));
        ASSERT_TRUE(ogg.IsOpen());
        EXPECT_EQ(ogg.Channels(), channels);
        EXPECT_EQ(ogg.Rate(), 44100);
        EXPECT_GT(ogg.Frames(), 44100 / 50);
    }
}

// A song plays for a whole level, so it must not come round again within a minute and a half.
TEST(Audio, EverySongRunsAtLeastNinetySeconds)
{
    for (const char* m : kMusic)
    {
        SCOPED_TRACE(m);
        Ogg ogg(Audio(std::string("music/") + m));
        ASSERT_TRUE(ogg.IsOpen());
        EXPECT_GE(double(ogg.Frames()) / 44100.0, 90.0);
    }
}

// The game loops beds and music end to start. Across the seam the step from the last sample to the
// first must look like the steps around it; a sound cut off at its end jumps there, which is a click.
TEST(Audio, LoopsJoinWithoutAClick)
{
    std::vector<std::string> loops;
    for (const char* b : kBeds)
        loops.push_back(std::string("sfx/") + b);
    for (const char* m : kMusic)
        loops.push_back(std::string("music/") + m);
    constexpr int64_t kAround = 256;
    for (const std::string& name : loops)
    {
        SCOPED_TRACE(name);
        Ogg ogg(Audio(name));
        ASSERT_TRUE(ogg.IsOpen());
        const int channels = ogg.Channels();
        const std::vector<float> tail = ogg.Read(ogg.Frames() - kAround, kAround);
        const std::vector<float> head = ogg.Read(0, kAround);
        ASSERT_EQ(tail.size(), size_t(kAround * channels));
        ASSERT_EQ(head.size(), size_t(kAround * channels));
        // The seam joined: tail then head, one channel at a time.
        for (int c = 0; c < channels; ++c)
        {
            std::vector<float> joined;
            for (int64_t i = 0; i < kAround; ++i)
                joined.push_back(tail[size_t(i * channels + c)]);
            for (int64_t i = 0; i < kAround; ++i)
                joined.push_back(head[size_t(i * channels + c)]);
            float around = 0, level = 0;
            for (size_t i = 1; i < joined.size(); ++i)
            {
                level = std::max(level, std::fabs(joined[i]));
                if (i != size_t(kAround))
                    around = std::max(around, std::fabs(joined[i] - joined[i - 1]));
            }
            const float seam = std::fabs(joined[size_t(kAround)] - joined[size_t(kAround) - 1]);
            EXPECT_LE(seam, around * 1.5f + 0.002f) << "channel " << c << ", level " << level;
            // Silence on both sides would pass any seam; the loops play through it.
            EXPECT_GT(level, 0.001f) << "channel " << c;
        }
    }
}

} // namespace
