// cLevelLinks.cpp -- the play rules' default way to the menus, the HUD, the sound and the profile
#include "game/cGame.h"
#include "game/cLevel.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"

namespace
{
// Looks the menus up afresh on each call instead of keeping a pointer, so the links below work
// before the game or its menus exist and after they are gone. Null means either is missing; the
// methods that use it then do nothing or return a neutral value.
cMenuInterface* Menus()
{
    cGame* game = GetGame();
    return game ? game->GetMenuInterface() : nullptr;
}

cGameInterface* Hud()
{
    cGame* game = GetGame();
    return game ? game->GetGameInterface() : nullptr;
}

// Null covers three cases at once: no sound manager, no sound device, or no music channel.
// GetMusicPosition and SwitchMusic turn that null into false, so a silent machine is an ordinary
// result for their callers.
cSoundChannel* MusicChannel()
{
    cSoundManager* sound = cSoundManager::GetInstance();
    return sound && sound->HasDevice() ? sound->GetMusicChannel() : nullptr;
}
} // namespace

// Page 0 is also the answer when there are no menus, so a caller cannot tell the two apart.
int32_t cLevel::cPlayLinks::GetPage()
{
    cMenuInterface* menus = Menus();
    return menus ? menus->GetPage() : 0;
}

void cLevel::cPlayLinks::SetPage(int32_t page, int32_t argument)
{
    if (cMenuInterface* menus = Menus())
        menus->SetPage(page, argument);
}

void cLevel::cPlayLinks::OpenDialog(int32_t kind, const cString& title, const cString& message,
                                    int32_t buttons, float messageOffset, float buttonOffset,
                                    float /*thirdOffset*/)
{
    // The dialog frame takes two offsets only.
    if (cMenuInterface* menus = Menus())
        menus->OpenDialog(kind, title, message, buttons, messageOffset, buttonOffset);
}

void cLevel::cPlayLinks::SetDialogButton(int32_t index, const cString& caption, int32_t enabled)
{
    if (cMenuInterface* menus = Menus())
        menus->SetDialogButton(index, caption, enabled);
}

void cLevel::cPlayLinks::SetPageAfterResults(int32_t page)
{
    if (cMenuInterface* menus = Menus())
        menus->SetPageAfterResults(page);
}

void cLevel::cPlayLinks::SetTreasureReturnPage(int32_t page)
{
    if (cMenuInterface* menus = Menus())
        menus->SetTreasureReturnPage(page);
}

void cLevel::cPlayLinks::ShowLevelResult()
{
    if (cMenuInterface* menus = Menus())
        menus->ShowLevelResult();
}

void cLevel::cPlayLinks::SubmitScore(int32_t depth)
{
    if (cMenuInterface* menus = Menus())
        menus->SubmitScore(depth);
}

void cLevel::cPlayLinks::AppendNextLevelName(const cString& text)
{
    if (cMenuInterface* menus = Menus())
        menus->AppendNextLevelName(text);
}

bool cLevel::cPlayLinks::IsEditMode()
{
    cMenuInterface* menus = Menus();
    return menus && menus->IsEditMode();
}

void cLevel::cPlayLinks::Say(float x, float y, const cString& textId, bool story, int32_t portrait)
{
    if (cGameInterface* hud = Hud())
        hud->Say(x, y, textId, story, portrait);
}

void cLevel::cPlayLinks::HideSpeech()
{
    if (cGameInterface* hud = Hud())
        hud->HideSpeech();
}

void cLevel::cPlayLinks::ShowCentreText(const cString& textId)
{
    if (cGameInterface* hud = Hud())
        hud->ShowCentreText(textId);
}

void cLevel::cPlayLinks::FlashMeterGlow(cColor colour, float seconds)
{
    if (cGameInterface* hud = Hud())
        hud->FlashMeterGlow(colour, seconds);
}

void cLevel::cPlayLinks::FadeOutMeter()
{
    if (cGameInterface* hud = Hud())
        hud->FadeOutMeter();
}

void cLevel::cPlayLinks::SetDepthText(const cString& text)
{
    cGameInterface* hud = Hud();
    cText* depth = hud ? hud->GetDepthText() : nullptr;
    // The text is set only when it differs, so repeated calls with the same depth leave the text
    // object alone.
    if (depth && depth->GetText() != text)
        depth->SetText(text);
}

bool cLevel::cPlayLinks::IsTitleShowing()
{
    cGameInterface* hud = Hud();
    return hud && hud->IsTitleShowing();
}

// Without an interface the result is a default-built vector, not the last known pointer position.
cVector3 cLevel::cPlayLinks::GetPointer()
{
    cInterface* gui = cInterface::GetInstance();
    return gui ? gui->GetMousePosition() : cVector3();
}

// Unlike the music calls, this one does not ask for a device first. It returns null without a
// manager, so callers must accept a null channel.
cSoundChannel* cLevel::cPlayLinks::PlaySound(const cString& name, float volume, float pan, float pitch,
                                             bool loop)
{
    cSoundManager* sound = cSoundManager::GetInstance();
    return sound ? sound->PlaySound(name, volume, pan, pitch, loop) : nullptr;
}

// Writes position only when it returns true; on false the caller's variable keeps its old value.
bool cLevel::cPlayLinks::GetMusicPosition(int32_t& position)
{
    cSoundChannel* music = MusicChannel();
    if (!music)
        return false;
    position = music->GetStreamPosition();
    return true;
}

// True means the request reached a music channel, not that the stream was found or is playing.
bool cLevel::cPlayLinks::SwitchMusic(const cString& name, float volume, int32_t mode, float fade,
                                     int32_t start)
{
    cSoundChannel* music = MusicChannel();
    if (!music)
        return false;
    music->PlayStream(name, volume, mode, fade, start);
    return true;
}

cProfile* cLevel::cPlayLinks::GetProfile()
{
    cGame* game = GetGame();
    return game ? game->GetProfile() : nullptr;
}

void cLevel::SetPlayLinks(cPlayLinks* links)
{
    // Null restores the default links, so mLinks is never null after this call; UpdateTimeBar and
    // others use it without a check. Only the pointer is stored and nothing is freed here, so the
    // links passed in must outlive their use by the level.
    mLinks = links ? links : &sDefaultLinks;
}
