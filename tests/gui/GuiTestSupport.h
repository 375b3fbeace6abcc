// GuiTestSupport.h -- a GUI layer on a headless window, the pak of the build, and an event recorder
#pragma once
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/cEventHandler.h"
#include "gui/cGuiService.h"
#include "gui/cInterface.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cTarq.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "support/FolderCheck.h"

namespace guitest
{
// Every event as one line: sender, the code's name, then what the code carries.
class EventLog : public cEventHandler
{
  public:
    void OnEvent(cInterfaceObject* sender, int code, int, float x, float y, cInterfaceObject* other) override
    {
        static const char* const names[] = {"move",  "enter",    "leave", "down",     "up",
                                            "click", "dblclick", "drag",  "dragover", "drop",
                                            "wheel", "keydown",  "keyup", "char"};
        std::string line = std::string(sender->GetName().CStr()) + " " + names[code];
        char buffer[64];
        switch (code)
        {
        case MouseMove:
        case Drag:
            std::snprintf(buffer, sizeof buffer, " %g %g", x, y);
            line += buffer;
            break;
        case DragOver:
        case Drop:
            line += std::string(" ") + (other ? other->GetName().CStr() : "null");
            break;
        case MouseEnter:
        case MouseLeave:
        case DoubleClick:
            break;
        default:
            std::snprintf(buffer, sizeof buffer, " %g", x);
            line += buffer;
        }
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// The keys the platform keyboard reports as held.
inline uint8_t gHeldKeys[256] = {};
inline void HeldKeys(uint8_t state[256])
{
    for (int i = 0; i < 256; ++i)
        state[i] = gHeldKeys[i] ? platform::kKeyHeld : 0;
}

// The build folder as the working folder, the console history as the log sink, an interpreter and
// the pak that the build made (fonts, sounds, textures): what every GUI fixture stands on.
class BuildPak
{
  public:
    // False, with nothing changed, when the build folder is not known.
    bool Open()
    {
        const std::filesystem::path build = testfolders::BuildDir();
        if (!testfolders::IsFolder(build))
            return false;
        mOldPath = std::filesystem::current_path();
        std::filesystem::current_path(build);
        gConsoleLog.Init();
        SetLogSink(&gConsoleLog);
        mInterpreter = std::make_unique<cInterpreter>();
        mFiles = std::make_unique<cFileSystem>();
        mFiles->InitPak();
        return true;
    }

    // Undoes Open; also safe after a failed or missing Open.
    void Close()
    {
        mFiles.reset();
        mInterpreter.reset();
        SetLogSink(nullptr);
        gConsoleLog.Release();
        if (!mOldPath.empty())
            std::filesystem::current_path(mOldPath);
    }

  private:
    std::filesystem::path mOldPath;
    std::unique_ptr<cInterpreter> mInterpreter;
    std::unique_ptr<cFileSystem> mFiles;
};

// The application shell's graphics with the real GUI service on a headless main window, over the
// pak that the build made (fonts, sounds). The pointer range is the GUI screen, so pixels are units.
class GuiTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << testfolders::IsFolder(testfolders::BuildDir()).message();
        mWindow = platform::Window::Create("gui", 0, 0, 1600, 1200, platform::WindowStyle::Fixed);
        ASSERT_TRUE(mWindow) << platform::LastError();
        DrainMessages();
        std::fill(std::begin(gHeldKeys), std::end(gHeldKeys), 0);
        platform::SetKeyStateHook(HeldKeys);
        cTarq::cServices services;
        services.rootInterface = cGuiService::Make;
        cTarq::SetServices(services);
        mApp = std::make_unique<cTarq>();
        mApp->CreateGraphics();
        gRunningApplication = mApp.get();
        gui = cInterface::GetInstance();
        ASSERT_NE(gui, nullptr);
        gui->SetMouseRange(int32_t(cInterface::GetGuiWidth()), 1200);
    }

    void TearDown() override
    {
        if (mApp)
            mApp->DestroyGraphics();
        mApp.reset();
        cTarq::SetServices({});
        platform::SetKeyStateHook(nullptr);
        mWindow.reset();
        mPak.Close();
    }

    // A plain widget that the pointer hits, reporting to the recorder.
    cInterfaceObject* AddWidget(const char* name, float x, float y, float w, float h,
                                cInterfaceObject* parent = nullptr)
    {
        auto* widget = new cInterfaceObject();
        widget->SetName(name);
        widget->SetRect(x, y, w, h);
        widget->SetIgnoreMouse(false);
        widget->SetEventHandler(&events);
        if (parent)
            widget->AttachTo(parent);
        else
        {
            gui->AddWidget(widget);
            gui->SortWidgets();
        }
        return widget;
    }

    void Frame(float dt = 1.0f / 60.0f) { gui->Process(dt); }

    static void DrainMessages()
    {
        platform::Message m;
        while (platform::PeekMessage(m))
        {
        }
    }

    // Hands every waiting system event to the shell's window procedure.
    static void Pump()
    {
        platform::Message m;
        while (platform::PeekMessage(m))
            cTarq::WindowProcedure(m);
    }

    uint32_t WindowId() const { return SDL_GetWindowID(mWindow->Handle()); }

    cInterface* gui = nullptr;
    EventLog events;

  private:
    BuildPak mPak;
    std::unique_ptr<platform::Window> mWindow;
    std::unique_ptr<cTarq> mApp;
};
} // namespace guitest
