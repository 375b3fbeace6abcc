// cGuiService.cpp -- creating, feeding and destroying the root GUI layer for the application shell
#include "gui/cGuiService.h"

#include "gui/cConsoleView.h"
#include "gui/cInterface.h"
#include "kernel/cConsoleLog.h"

// Adapts the GUI layer to the shell's service interface: it owns the layer, puts a console view on
// it and forwards input. The layer object exists from construction, so GetModule works before
// Create, while Init waits for Create. Destroy may run again from the destructor: the view's
// pointer is null by then and the layer's Shutdown returns early.
std::unique_ptr<cTarq::cInterfaceService> cGuiService::Make()
{
    return std::make_unique<cGuiService>();
}

cGuiService::cGuiService() : mInterface(std::make_unique<cInterface>()) {}

cGuiService::~cGuiService()
{
    Destroy();
}

cModule* cGuiService::GetModule()
{
    return mInterface.get();
}

void cGuiService::Create(cConsoleLog* history)
{
    float width = 1600.0f;
    if (const cTarq* app = GetApplication())
        if (const cTarq::cRendererService* renderer = app->GetRenderer())
            width = renderer->GetVirtualWidth();
    // Without a history of its own the layer keeps the process's one.
    if (!history)
        history = &cConsoleLog::GetInstance();
    mInterface->Init(width);
    mInterface->SetConsoleLog(history);
    mConsoleView = new cConsoleView();
    mConsoleView->Create();
    mConsoleView->SetLogSource(history);
    mConsoleView->MarkDirty();
    mInterface->AddWidget(mConsoleView);
    // AddWidget appends at the end, so the layer is sorted again to bring the view to its place.
    mInterface->SortWidgets();
}

void cGuiService::Destroy()
{
    if (!mInterface)
        return;
    if (mConsoleView)
    {
        // Taken out before the delete so that the layer drops its pointers to the view, and before
        // Shutdown, which deletes the widgets still listed.
        mInterface->RemoveWidget(mConsoleView);
        delete mConsoleView;
        mConsoleView = nullptr;
    }
    mInterface->Shutdown();
}

void cGuiService::SetMouseRange(int32_t width, int32_t height)
{
    mInterface->SetMouseRange(width, height);
}

void cGuiService::SetOrtho(float width, float)
{
    // A width of 0 or less leaves the layer's width as it was.
    mInterface->SetGuiWidth(width);
}

void cGuiService::AcquireKeyboard()
{
    mInterface->AcquireKeyboard();
}

void cGuiService::SetMousePixel(int16_t x, int16_t y)
{
    mInterface->SetMousePixel(x, y);
}

void cGuiService::OnMouseDown(int32_t button)
{
    mInterface->OnMouseDown(button);
}

void cGuiService::OnMouseUp(int32_t button)
{
    mInterface->OnMouseUp(button);
}

void cGuiService::OnMouseWheel(int16_t delta)
{
    mInterface->OnMouseWheel(delta);
}

void cGuiService::OnChar(int32_t character)
{
    mInterface->OnChar(character);
}
