// DeviceMeasureTest.cpp -- the OpenGL device's measuring mode: the totals it writes about the window
#include "platform/Device.h"
#include "platform/gl/GlDevice.h"
#include "support/GameWatch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace platform;

namespace
{
using gamewatch::ReadTotals;

// In a child of its own (the mode wraps the process's entry points for good): a device on a window of
// width x height with a back buffer of another size; exits 0 when the totals give the window's size.
void PresentAndCheck(int width, int height, const std::string& path)
{
    setenv("TIDEWYN_MEASURE", path.c_str(), 1);
    Adapter* adapter = CreateAdapter();
    PrepareDeviceWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("measure", 0, 0, width, height, SDL_WINDOW_OPENGL);
    PresentParameters p;
    p.windowed = true;
    // The back buffer stays at its own size and is stretched into the window.
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    p.presentationInterval = PresentInterval::Immediate;
    Device* device = nullptr;
    if (!adapter || !window ||
        adapter->CreateDevice(window, CreateFlag::SoftwareVertexProcessing, p, &device) != Result::Ok)
        std::_Exit(2);
    // The totals are written at most ten times a second.
    for (int i = 0; i < 4; ++i)
    {
        device->BeginScene();
        device->EndScene();
        device->Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    const auto totals = ReadTotals(path);
    const bool sized = totals.count("drawable_width") && totals.at("drawable_width") == width &&
                       totals.count("drawable_height") && totals.at("drawable_height") == height;
    // malloc's ledger is there; its figures are a sanitizer's own under one.
    const bool ledger = totals.count("malloc_in_use") && totals.count("malloc_free");
    if (!sized || !ledger)
        std::fprintf(stderr, "drawable %g x %g\n",
                     totals.count("drawable_width") ? totals.at("drawable_width") : -1,
                     totals.count("drawable_height") ? totals.at("drawable_height") : -1);
    std::_Exit(sized && ledger ? 0 : 1);
}
} // namespace

TEST(DeviceMeasure, TotalsGiveTheWindowsOwnSizeNotTheBackBuffers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = ::testing::TempDir() + "measure-" + std::to_string(getpid());
    for (auto [w, h] : {std::pair{96, 48}, std::pair{40, 70}})
        EXPECT_EXIT(PresentAndCheck(w, h, path), ::testing::ExitedWithCode(0), "") << w << " x " << h;
    std::remove(path.c_str());
}
