// LiveLevelTest.h -- the renderer on the OpenGL device (llvmpipe), a live level under a root module and
// the menus' GUI layer, all on the build's pak
#pragma once
#include "entities/EntityPlay.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "gui/GuiTestSupport.h"
#include "gui/HeadlessAdapter.h"
#include "gui/cFader.h"
#include "gui/cGuiService.h"
#include "kernel/cModule.h"
#include "platform/Clock.h"
#include "platform/gl/GlDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace gltest
{
class LiveLevelTest : public ::testing::Test
{
  protected:
    // The window asked for: windowed, or full screen at the headless driver's desktop size.
    virtual int32_t WindowWidth() const = 0;
    virtual int32_t WindowHeight() const = 0;
    virtual bool Windowed() const { return true; }

    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << "TIDEWYN_BUILD_DIR is not set";
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        hooks.tickCount = [] { return 4321u; };
        platform::SetClockHooks(hooks);
        GetInterpreter()->LoadLanguage();
        guitest::UseHeadlessOpenGl();
        mRenderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(mRenderer->CreateDirect3D());
        ASSERT_TRUE(mRenderer->InitDevice("frames", WindowWidth(), WindowHeight(), Windowed()));
        device = dynamic_cast<platform::gl::GlDevice*>(mRenderer->GetDevice());
        ASSERT_NE(device, nullptr);

        mRoot = std::make_unique<cModule>();
        mRoot->SetName("Root");
        mRoot->SetType("ROOT");
        GetInterpreter()->SetRoot(mRoot.get());
        level = std::make_unique<cLevel>();
        level->SetName("Level");
        level->AttachTo(mRoot.get());
        level->Initialise();
        SetPlayScreens(level.get(), nullptr);

        // The menus' GUI layer, with the start-up fade and the pointer out of the pictures.
        mService = std::make_unique<cGuiService>();
        mService->Create(&gConsoleLog);
        gui = mService->GetInterface();
        gui->SetGuiWidth(float(mRenderer->GetVirtualWidth()));
        gui->GetTopFader()->Hide();
        gui->SetMousePixel(-2000, -2000);
    }

    void TearDown() override
    {
        mService.reset();
        SetPlayScreens(nullptr, nullptr);
        level.reset();
        if (GetInterpreter())
            GetInterpreter()->SetRoot(nullptr);
        mRoot.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        platform::SetClockHooks({});
        mPak.Close();
    }

    void LoadLevel(const char* name)
    {
        level->Load(name, false);
        level->StartScene();
    }

    // The level queued as the game queues it each frame (through the body, not the level's own Draw),
    // drawn, and the back buffer read (0xAARRGGBB, rows top down).
    std::vector<uint32_t> DrawFrame(uint32_t& width, uint32_t& height)
    {
        static_cast<cBody*>(level.get())->Draw(cMatrix::Identity(), 1);
        mRenderer->RenderFrame(0.0f);
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, width, height));
        return pixels;
    }

    int32_t VirtualWidth() const { return mRenderer->GetVirtualWidth(); }
    cRenderer* Renderer() const { return mRenderer.get(); }

    platform::gl::GlDevice* device = nullptr;
    std::unique_ptr<cLevel> level;
    cInterface* gui = nullptr;

  private:
    guitest::BuildPak mPak;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cModule> mRoot;
    std::unique_ptr<cGuiService> mService;
};
} // namespace gltest
