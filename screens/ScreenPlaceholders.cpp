// ScreenPlaceholders.cpp -- least bodies of the two screens, each replaced by its own files
#include "screens/cMenuInterface.h"

cMenuInterface::cMenuInterface()
{
    SetType("MENUINTERFACE");
    SetName("MenuInterface");
}
cMenuInterface::~cMenuInterface() = default;
// Events end here: none changes the page or reaches a base class handler.
void cMenuInterface::OnEvent(cInterfaceObject*, int, int, float, float, cInterfaceObject*) {}
// The page is stored as given, with no range check, and the second argument is ignored.
void cMenuInterface::SetPage(int32_t page, int32_t)
{
    mPage = page;
}
// Only the page number records the dialog; the page before it is overwritten, so leaving takes a
// SetPage call.
void cMenuInterface::OpenDialog(int32_t, const cString&, const cString&, int32_t, float, float, float)
{
    mPage = kPageDialog;
}
void cMenuInterface::SetDialogButton(int32_t, const cString&, int32_t) {}
void cMenuInterface::SetPageAfterResults(int32_t) {}
void cMenuInterface::SetTreasureReturnPage(int32_t) {}
void cMenuInterface::ShowLevelResult() {}
void cMenuInterface::SubmitScore(int32_t) {}
// Each call replaces the stored text, and an empty one clears it.
void cMenuInterface::AppendNextLevelName(const cString& text)
{
    mNextLevelName = text;
}
void cMenuInterface::SaveProfile() {}
void cMenuInterface::Relayout() {}
void cMenuInterface::ShowCutsceneTitle(const cString&) {}
