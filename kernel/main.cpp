// main.cpp -- entry point of the game: start-up, the message loop and shutdown
#include "game/cGame.h"
#include "graphics/cRendererService.h"
#include "gui/cGuiService.h"
#include "kernel/cFileSystem.h"
#include "kernel/cTarq.h"
#include "platform/Files.h"
#include "platform/Window.h"

int main()
{
    platform::ChooseWorkingFolder(cFileSystem::kPakName);
    // Early, so that an interrupt or a terminate request reaches the loop as a quit message.
    platform::InitVideo();

    cTarq::cServices services;
    services.renderer = MakeRendererService;
    services.rootInterface = cGuiService::Make;
    cTarq::SetServices(services);
    cTarq* application = new cGame();
    gRunningApplication = gApplication;
    application->Init();

    // Messages first, a frame tick whenever none waits, and one whenever messages have held the frame
    // back for the budget.
    int32_t exitCode = 0;
    platform::Message message;
    for (;;)
    {
        if (platform::PeekMessage(message))
        {
            if (message.id == platform::kMsgQuit)
            {
                exitCode = message.value;
                break;
            }
            cTarq::WindowProcedure(message);
            if (!application->IsFrameDue())
                continue;
        }
        if (application->Tick())
            break;
    }

    application->Shutdown();
    delete application;
    platform::ShutdownVideo();
    return exitCode;
}
