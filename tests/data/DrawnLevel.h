// DrawnLevel.h -- a live level of the build's pak drawn by the OpenGL device on llvmpipe, its frames read
// back, and bodies hidden for a frame to find what each one adds to the picture
#pragma once
#include "DataPictures.h"

#include "support/LiveLevelTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace datatest
{
// A frame as the device drew it: 0xAARRGGBB, rows top down.
struct Frame
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Rgb At(size_t i) const
    {
        const uint32_t p = pixels[i];
        return {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    }
    // The pixels that differ from the other frame's by more than the rounding of two draws.
    std::vector<char> Differing(const Frame& other, int least = 6) const
    {
        std::vector<char> out(pixels.size(), 0);
        for (size_t i = 0; i < pixels.size() && i < other.pixels.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int((pixels[i] >> shift) & 0xFF) - int((other.pixels[i] >> shift) & 0xFF)) > least)
                    out[i] = 1;
        return out;
    }
    // The mean colour of the pixels added to it.
    struct Mean
    {
        Rgb sum{0, 0, 0};
        size_t n = 0;
        void Add(const Rgb& c)
        {
            for (size_t k = 0; k < 3; ++k)
                sum[k] += c[k];
            ++n;
        }
        Rgb Get() const
        {
            const double d = double(n ? n : 1);
            return {sum[0] / d, sum[1] / d, sum[2] / d};
        }
    };
    // The mean colour of the pixels a mask marks.
    Rgb MeanOf(const std::vector<char>& mask) const
    {
        Mean mean;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (mask[i])
                mean.Add(At(i));
        return mean.Get();
    }
    // Written as a PNG into folder (made when missing) for a look, when a folder is given.
    void Save(const char* folder, const std::string& name) const
    {
        if (folder && *folder)
            guitest::SavePicture(pixels, width, height, folder, name);
    }
};

// The level on the OpenGL device, full screen at the headless driver's desktop, with no HUD.
class DrawnLevel : public gltest::LiveLevelTest
{
  protected:
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 768;
    // Pixels per playfield unit: the field is 1200 units high, the screen 4:3 (1600 units wide).
    static constexpr double kScale = double(kHeight) / 1200.0;

    int32_t WindowWidth() const override { return kWidth; }
    int32_t WindowHeight() const override { return kHeight; }
    bool Windowed() const override { return false; }

    void Load(const std::string& name) { LoadLevel(name.c_str()); }

    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
            level->Update(1.0f / 60.0f, 1.0f / 60.0f);
    }

    // The level as it stands, drawn as the game queues it each frame.
    Frame Draw()
    {
        Frame frame;
        uint32_t w = 0, h = 0;
        frame.pixels = DrawFrame(w, h);
        frame.width = int(w);
        frame.height = int(h);
        return frame;
    }

    // The frame drawn with the bodies left out.
    Frame DrawWithout(const std::vector<cBody*>& hidden)
    {
        std::vector<bool> was;
        for (cBody* b : hidden)
        {
            was.push_back(b->IsVisible());
            b->SetVisible(false);
        }
        Frame frame = Draw();
        for (size_t i = 0; i < hidden.size(); ++i)
            hidden[i]->SetVisible(was[i]);
        return frame;
    }

    // The pixel of a playfield point.
    int PixelX(double x) const { return int(std::lround((x + VirtualWidth() / 2 - 800) * kScale)); }
    int PixelY(double y) const { return int(std::lround(y * kScale)); }

    // The level's direct children of the class (its type name).
    std::vector<cBody*> Bodies(const char* type) const
    {
        std::vector<cBody*> out;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (auto* b = dynamic_cast<cBody*>(level->GetChild(i)); b && b->GetType() == type)
                out.push_back(b);
        return out;
    }

    // Where to write the frames for a look (TIDEWYN_DRAWN_FRAMES), or null.
    static const char* FramesFolder() { return std::getenv("TIDEWYN_DRAWN_FRAMES"); }
};
} // namespace datatest
