// GameSoundsTest.cpp -- every sound the game plays is made, decodes through the engine and loops cleanly
#include "SoundTestSupport.h"

#include "sound/cSoundChannel.h"

#include <cmath>
#include <cstdlib>
#include "support/FolderCheck.h"

namespace
{
// Every name the game passes to PlaySound and PlayMusic, and the ambient beds and level music that the
// level scripts name.
const char* const kGameSounds[] = {"sfx/background_appear",
                                   "sfx/chest_open",
                                   "sfx/click_cost",
                                   "sfx/gui_hidden",
                                   "sfx/gui_star",
                                   "sfx/gui_switch",
                                   "sfx/intro_fade",
                                   "sfx/item_match",
                                   "sfx/match3",
                                   "sfx/match3_treasure",
                                   "sfx/menu_click",
                                   "sfx/menu_disabled",
                                   "sfx/menu_mouseover",
                                   "sfx/meter_fill",
                                   "sfx/meter_launch",
                                   "sfx/orbel_clayhit1",
                                   "sfx/orbel_clayhit2",
                                   "sfx/orbel_clayhit3",
                                   "sfx/orbel_hit1",
                                   "sfx/orbel_hit2",
                                   "sfx/orbel_hit3",
                                   "sfx/orbel_metalhit1",
                                   "sfx/orbel_metalhit2",
                                   "sfx/orbel_metalhit3",
                                   "sfx/orbel_woodhit1",
                                   "sfx/orbel_woodhit2",
                                   "sfx/orbel_woodhit3",
                                   "sfx/oyster_close",
                                   "sfx/oyster_open",
                                   "sfx/powerup_beam",
                                   "sfx/powerup_beam_activate",
                                   "sfx/powerup_bomb",
                                   "sfx/powerup_bomb_activate",
                                   "sfx/powerup_bouncy",
                                   "sfx/powerup_colorclear",
                                   "sfx/powerup_laser",
                                   "sfx/powerup_lightning",
                                   "sfx/powerup_lightning_activate",
                                   "sfx/powerup_pickup",
                                   "sfx/powerup_swap",
                                   "sfx/results",
                                   "sfx/star_wina",
                                   "sfx/star_winb",
                                   "sfx/star_winc",
                                   "sfx/taskcomplete",
                                   "sfx/taskfailed",
                                   "sfx/timewarning",
                                   "sfx/treasure_appear",
                                   "sfx/ambient_sea",
                                   "sfx/ambient_deep",
                                   "sfx/ambient_grotto",
                                   "sfx/ambient_tide",
                                   "sfx/ambient_calm",
                                   "music/menu",
                                   "music/orbels_timer",
                                   "music/game1",
                                   "music/game2",
                                   "music/game3",
                                   "music/game4"};

std::string AudioFolder()
{
    return (testfolders::BuildDir() / "pakroot" / "audio").string();
}

bool IsBed(const std::string& name)
{
    return name.rfind("sfx/ambient_", 0) == 0;
}

bool IsLoop(const std::string& name)
{
    return name.rfind("music/", 0) == 0 || IsBed(name);
}
} // namespace

TEST(GameSounds, EveryFileDecodesInItsFormatAndLoopsWithoutASeam)
{
    const std::string folder = AudioFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    double quietestMusic = 1e9, loudestBed = 0;
    for (const char* name : kGameSounds)
    {
        const std::string path = folder + "/" + name + ".ogg";
        int channels = 0;
        const std::vector<int16_t> pcm = SoundTest::Decode(path, &channels);
        ASSERT_FALSE(pcm.empty()) << path;
        const bool music = std::string(name).rfind("music/", 0) == 0;
        EXPECT_EQ(channels, music ? 2 : 1) << name;
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
        EXPECT_EQ(ov_info(&vf, -1)->rate, 44100) << name;
        ov_clear(&vf);

        const size_t frames = pcm.size() / size_t(channels);
        // A song plays for a whole level, so it must not come round again within a minute and a half.
        if (music)
            EXPECT_GE(frames, size_t(90) * 44100) << name;
        else
            EXPECT_LT(frames, size_t(IsBed(name) ? 20 : 9) * 44100) << name;
        int peak = 0;
        size_t clipped = 0;
        for (size_t i = 0; i < pcm.size(); ++i)
        {
            peak = std::max(peak, std::abs(int(pcm[i])));
            clipped += pcm[i] == 32767 || pcm[i] == -32768;
        }
        // Heard clearly (the beds under the music more softly), never at full scale.
        EXPECT_GT(peak, 32768 / (IsBed(name) ? 20 : 4)) << name;
        EXPECT_EQ(clipped, 0u) << name;
        double energy = 0;
        for (int16_t v : pcm)
            energy += double(v) * v;
        const double level = std::sqrt(energy / double(pcm.size()));
        if (music)
            quietestMusic = std::min(quietestMusic, level);
        if (IsBed(name))
            loudestBed = std::max(loudestBed, level);
        if (IsLoop(name))
        {
            // Going round from the last frame to the first is a step like those around it: a sound
            // cut off at its end jumps there, which is a click.
            constexpr size_t kAround = 256;
            for (int c = 0; c < channels; ++c)
            {
                auto at = [&](size_t i) { return int(pcm[(i % frames) * size_t(channels) + size_t(c)]); };
                int around = 0;
                for (size_t i = frames - kAround; i < frames + kAround; ++i)
                    if (i != frames - 1)
                        around = std::max(around, std::abs(at(i + 1) - at(i)));
                EXPECT_LE(std::abs(at(0) - at(frames - 1)), around * 3 / 2 + 64) << name << " channel " << c;
            }
            // And the ends are not silent: the sound goes on through the seam.
            EXPECT_GT(std::abs(pcm[(frames / 2) * size_t(channels)]) + std::abs(pcm[0]) +
                          std::abs(pcm[(frames - 1) * size_t(channels)]),
                      0)
                << name;
        }
    }
    // The beds play at up to 0.8 while the music plays at 0.75 x its setting: made 6 dB quieter than
    // the quietest music (in level, not peak), they stay beneath it.
    EXPECT_LT(loudestBed, quietestMusic / 2) << loudestBed << " against " << quietestMusic;
}

// The peak of a decoded file in dBFS, heard at a volume through the channels' volume law.
double HeardPeak(const std::string& name, float volume)
{
    const std::vector<int16_t> pcm = SoundTest::Decode(AudioFolder() + "/" + name + ".ogg");
    int peak = 1;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs(int(v)));
    return 20.0 * std::log10(peak / 32768.0) + cSoundChannel::Attenuation(volume) / 100.0;
}

TEST(GameSounds, LoudEffectsStayNearMinusNineDbfsAtTheirLoudestAndAboveTheMusic)
{
    // The matches, combos, bursts, results and task completion at the largest volume they are played at.
    struct Loud
    {
        const char* name;
        float volume;
    };
    const Loud loud[] = {{"sfx/match3", 1.0f},
                         {"sfx/match3_treasure", 0.6f},
                         {"sfx/star_wina", 0.85f},
                         {"sfx/star_winb", 0.9f},
                         {"sfx/star_winc", 0.95f},
                         {"sfx/taskcomplete", 1.0f},
                         {"sfx/powerup_bomb", 1.0f},
                         {"sfx/powerup_beam", 1.0f},
                         {"sfx/powerup_lightning", 1.0f},
                         {"sfx/powerup_colorclear", 1.0f},
                         {"sfx/treasure_appear", 1.0f},
                         {"sfx/meter_fill", 1.0f}};
    for (const Loud& l : loud)
    {
        const double heard = HeardPeak(l.name, l.volume);
        EXPECT_LE(heard, -8.5) << l.name; // several of them at once still fit below full scale
        EXPECT_GE(heard, -12.0) << l.name;
    }
    // At the default settings (music 0.6, played at 0.45) the smallest match, three orbels whose chimes
    // at 0.6 start together, peaks 6 to 12 dB above the levels' songs; the buttons are heard over the
    // menu's song at their volumes.
    const double match = HeardPeak("sfx/match3", 0.6f) + 20.0 * std::log10(3.0);
    for (const char* song :
         {"music/game1", "music/game2", "music/game3", "music/game4", "music/orbels_timer"})
    {
        const double music = HeardPeak(song, 0.45f);
        EXPECT_GE(match - music, 6.0) << song;
        EXPECT_LE(match - music, 12.0) << song;
    }
    const double menu = HeardPeak("music/menu", 0.45f);
    EXPECT_GE(HeardPeak("sfx/menu_mouseover", 0.45f) - menu, 6.0);
    EXPECT_GE(HeardPeak("sfx/menu_click", 0.35f) - menu, -1.0);
}

class GameSoundsThroughTheEngine : public SoundTest
{
};

TEST_F(GameSoundsThroughTheEngine, EffectsLoadIntoTheCacheAndMusicStreams)
{
    ASSERT_TRUE(std::filesystem::is_directory(AudioFolder()));
    std::filesystem::remove_all("data");
    std::filesystem::create_directory_symlink(std::filesystem::absolute(AudioFolder()).parent_path(), "data");
    StdoutCapture capture;
    for (const char* name : kGameSounds)
    {
        if (std::string(name).rfind("sfx/", 0) != 0)
            continue;
        const cSoundData* sound = mManager->GetSound(name);
        ASSERT_NE(sound, nullptr) << name;
        const std::vector<int16_t> pcm = Decode(AudioFolder() + "/" + name + ".ogg");
        EXPECT_EQ(size_t(sound->GetSize()), pcm.size() * 2) << name;
        EXPECT_NE(mManager->PlaySound(name, 1.0f, 0.0f, 1.0f, false), nullptr) << name;
        Run(0.04);
        mManager->GetChannel(1)->Stop();
    }
    capture.Take();
    for (const char* music :
         {"music/menu", "music/orbels_timer", "music/game1", "music/game2", "music/game3"})
    {
        mManager->PlayMusic(music, 1.0f, kStreamFadeOutThenStart, 0.0f, 0);
        Run(0.1);
        EXPECT_TRUE(mManager->GetMusicChannel()->IsStreaming()) << music;
        EXPECT_EQ(mManager->GetMusicChannel()->GetStreamPath(), cString("audio/") + music + ".ogg");
    }
}
