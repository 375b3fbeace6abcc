// DrawnPlay.h -- the automatic player's play of a level of the build's pak, every frame drawn as the game
// draws it on the OpenGL device (llvmpipe) and its generators seeded as on the recording device, and the
// board it reaches at a moment, to match against another play's and to write as a PNG
#pragma once
#include "DrawnLevel.h"
#include "game/AutoPlayLevel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace datatest
{
// The board at a moment of a play: the drops made so far and the orbels on the field.
struct Board
{
    std::vector<std::pair<int32_t, float>> dropped;
    std::vector<autoplay::Orbel> orbels;

    bool operator==(const Board& other) const
    {
        auto same = [](const autoplay::Orbel& a, const autoplay::Orbel& b) {
            return a.x == b.x && a.y == b.y && a.colour == b.colour && a.figure == b.figure &&
                   a.locked == b.locked;
        };
        return dropped == other.dropped &&
               std::equal(orbels.begin(), orbels.end(), other.orbels.begin(), other.orbels.end(), same);
    }
};

inline Board BoardOf(cLevel& level, const autoplaytest::Result& r)
{
    return {r.dropped, autoplaytest::ViewOf(level).orbels};
}

// The level full screen at 1024 x 768 (the game's default window size), the clock's ticks the seed.
class DrawnPlay : public DrawnLevel
{
  protected:
    void SetUp() override
    {
        DrawnLevel::SetUp();
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        hooks.tickCount = [] { return leveltest::gTicks; };
        platform::SetClockHooks(hooks);
    }

    // Plays the seed as autoplaytest::AutoPlayTest does (limits played past); watch sees the play after
    // each frame, which is then on the back buffer.
    autoplaytest::Result Play(const char* name, uint32_t seed, float maxSeconds, float dropPause,
                              const autoplaytest::PlayWatch& watch = {})
    {
        mLinks = playtest::RecordingLinks();
        const autoplaytest::Result r = autoplaytest::PlayLevel(
            *level, name, seed, maxSeconds, dropPause, true, mLinks,
            [this] { autoplaytest::GameFrame(*level, *Renderer()); }, watch);
        level->SetPlayLinks(nullptr);
        return r;
    }

    Board Now(const autoplaytest::Result& r) { return BoardOf(*level, r); }

    // The frame last drawn written as folder/file.png: its path, or empty when it could not be.
    std::string WriteFrame(const std::string& folder, const std::string& file)
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !device->ReadBackBuffer(pixels, w, h) ||
            !guitest::SavePicture(pixels, int(w), int(h), folder, file))
            return {};
        return (std::filesystem::path(folder) / (file + ".png")).string();
    }

  private:
    playtest::RecordingLinks mLinks;
};
} // namespace datatest
