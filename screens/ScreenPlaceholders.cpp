// ScreenPlaceholders.cpp -- least bodies of the two screens, each replaced by its own files
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"

cGameInterface::cGameInterface()
{
    SetType("GAMEINTERFACE");
    SetName("GameInterface");
}
cGameInterface::~cGameInterface() = default;
void cGameInterface::OnEvent(cInterfaceObject*, int, int, float, float, cInterfaceObject*) {}
void cGameInterface::Say(float, float, const cString&, bool, int32_t) {}
void cGameInterface::HideSpeech() {}
void cGameInterface::ShowCentreText(const cString&) {}
void cGameInterface::SetGoalImage(int32_t, const cString&) {}
void cGameInterface::FlashMeterGlow(cColor, float) {}
void cGameInterface::FadeOutMeter() {}
void cGameInterface::SetMode(int32_t mode)
{
    mMode = mode;
}
void cGameInterface::Relayout() {}

cMenuInterface::cMenuInterface()
{
    SetType("MENUINTERFACE");
    SetName("MenuInterface");
}
cMenuInterface::~cMenuInterface() = default;
void cMenuInterface::OnEvent(cInterfaceObject*, int, int, float, float, cInterfaceObject*) {}
void cMenuInterface::SetPage(int32_t page, int32_t)
{
    mPage = page;
}
void cMenuInterface::OpenDialog(int32_t, const cString&, const cString&, int32_t, float, float, float)
{
    mPage = kPageDialog;
}
void cMenuInterface::SetDialogButton(int32_t, const cString&, int32_t) {}
void cMenuInterface::SetPageAfterResults(int32_t) {}
void cMenuInterface::SetTreasureReturnPage(int32_t) {}
void cMenuInterface::ShowLevelResult() {}
void cMenuInterface::SubmitScore(int32_t) {}
void cMenuInterface::AppendNextLevelName(const cString& text)
{
    mNextLevelName = text;
}
void cMenuInterface::SaveProfile() {}
void cMenuInterface::Relayout() {}
void cMenuInterface::ShowCutsceneTitle(const cString&) {}
