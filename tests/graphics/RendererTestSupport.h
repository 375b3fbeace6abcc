// RendererTestSupport.h -- a renderer on the recording device in a fresh working folder, and image files
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "kernel/FileTestSupport.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/recording/RecordingDevice.h"

namespace rendertest
{
namespace fs = std::filesystem;

// Writes RGBA pixels (0xAARRGGBB) as a PNG file, making its folders.
inline void WritePng(const fs::path& path, int width, int height, const std::vector<uint32_t>& argb)
{
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> rgba(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i)
    {
        rgba[i * 4] = uint8_t(argb[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(argb[i]);
        rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
    }
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
}

inline void WriteJpg(const fs::path& path, int width, int height, uint32_t rgb)
{
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
    {
        pixels[i] = uint8_t(rgb >> 16);
        pixels[i + 1] = uint8_t(rgb >> 8);
        pixels[i + 2] = uint8_t(rgb);
    }
    ASSERT_TRUE(stbi_write_jpg(path.c_str(), width, height, 3, pixels.data(), 95));
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    filetest::WriteBytes(path, text);
}

// A 100 x 50 picture: red, green / blue, white quadrants.
inline std::vector<uint32_t> Quadrants()
{
    std::vector<uint32_t> p(100 * 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            p[y * 100 + x] = y < 25 ? (x < 50 ? 0xFFFF0000 : 0xFF00FF00) : (x < 50 ? 0xFF0000FF : 0xFFFFFFFF);
    return p;
}

// Whether the red, green and blue of a pixel (0xAARRGGBB) each lie within tolerance of expected's.
inline ::testing::AssertionResult NearRgb(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << uint64_t(actual) << ", expected 0x" << uint64_t(expected);
    return ::testing::AssertionSuccess();
}

// WCAG relative luminance of an sRGB colour (0x..RRGGBB), and the contrast ratio of two.
inline double Luminance(uint32_t c)
{
    auto linear = [](uint32_t v)
    {
        const double s = double(v & 0xFF) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c >> 16) + 0.7152 * linear(c >> 8) + 0.0722 * linear(c);
}
inline double ContrastRatio(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// The contrast of a text's ink among the pixels where it stands (their luminance at the given share
// from the top, the 95th percentile unless told) against what lies around its glyphs (the 25th).
inline double InkContrast(std::vector<uint32_t> pixels, size_t inkShare = 20)
{
    if (pixels.empty())
        return 0.0;
    std::sort(pixels.begin(), pixels.end(), [](uint32_t a, uint32_t b) { return Luminance(a) < Luminance(b); });
    const size_t ink = std::min(pixels.size() - 1, pixels.size() - pixels.size() / inkShare);
    return ContrastRatio(pixels[ink], pixels[pixels.size() / 4]);
}

// Texel (x, y) of level 0 as 0xAARRGGBB; the texture must be lockable.
inline uint32_t TexelOf(platform::Texture* texture, uint32_t x, uint32_t y)
{
    platform::LockedRect r;
    if (!texture || texture->LockRect(0, r, nullptr, platform::LockFlag::ReadOnly) != platform::Result::Ok)
        return 0xDEADBEEF;
    uint32_t value;
    std::memcpy(&value, static_cast<uint8_t*>(r.bits) + size_t(y) * size_t(r.pitch) + x * 4, 4);
    texture->UnlockRect(0);
    return value;
}

// An interpreter, a file system over a fresh working folder (data files under "data/"), captured log
// lines, sleeps that return at once, and a renderer whose device is a recording one.
class RendererTest : public ::testing::Test
{
  protected:
    virtual platform::AdapterDescription Description()
    {
        return platform::recording::RecordingAdapter::DefaultDescription();
    }
    // The renderer's device is made in SetUp unless a test wants to make it itself.
    virtual bool MakeDevice() { return true; }

    void SetUp() override
    {
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        platform::SetClockHooks(hooks);
        interpreter = std::make_unique<cInterpreter>();
        files = std::make_unique<cFileSystem>();
        adapter = new platform::recording::RecordingAdapter(Description());
        platform::SetAdapterFactory(
            [this]
            {
                adapter->AddRef();
                return adapter;
            });
        renderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(renderer->CreateDirect3D());
        if (MakeDevice())
        {
            ASSERT_TRUE(renderer->InitDevice("Corvellan", 800, 600, true));
        }
        log.Clear();
    }

    void TearDown() override
    {
        renderer.reset();
        platform::SetAdapterFactory({});
        EXPECT_EQ(adapter->Release(), 0u);
        files.reset();
        interpreter.reset();
        platform::SetClockHooks({});
    }

    platform::recording::RecordingDevice* Device() { return adapter->LastDevice(); }
    cResourceManager* Manager() { return renderer->GetResourceManager(); }
    fs::path Data() const { return folder.Path() / "data"; }
    // Calls logged since the last ClearCalls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) { return Device()->CallsStartingWith(prefix); }

    filetest::WorkingFolder folder;
    filetest::Capture log;
    std::unique_ptr<cInterpreter> interpreter;
    std::unique_ptr<cFileSystem> files;
    platform::recording::RecordingAdapter* adapter = nullptr;
    std::unique_ptr<cRenderer> renderer;
};
} // namespace rendertest
