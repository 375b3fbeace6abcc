// ScreenPlaceholders.cpp -- least bodies of the HUD, replaced by its own files
#include "screens/cGameInterface.h"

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
