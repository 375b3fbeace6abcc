// MenuResults.cpp -- the level result dialog: stars, star-coin rewards, the star animation and the way on
#include <cmath>

#include "graphics/ColorFunctions.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cInterpreter.h"
#include "screens/MenuHost.h"
#include "screens/MenuPlaces.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

using namespace menu;

namespace
{
// Fills the level result dialog, plays its star animation and leads on from it. ShowLevelResult
// pays the profile and starts the star clock, StepResultStars moves that clock on by the frame
// time and draws the stars from it, and OnResultsClick turns a button into the next page. The
// clock and the star count are the state they share: a clock of exactly zero means that no
// animation runs. The level to go to is written to mNextLevelName before the transition page is
// set.
constexpr int32_t kTaskDone = 2;
constexpr const char* kZenLevel = "level_d_01";
constexpr cColor kDarkStarShown = 0x80000000;
constexpr cMenuPlace kStorePlateOffRight{1.0f, 16.0f, 144.0f};
constexpr cMenuPlace kStorePlateResults{1.0f, -192.0f, 144.0f};
// The star animation runs 1.5 units a second: one unit per star, half a unit before the final burst.
constexpr float kStarPace = 1.5f;
constexpr float kFinalPause = 0.5f;
constexpr float kStarSoundAt = 0.9f;

struct cStarSound
{
    const char* name;
    float volume;
};
// Indexed by the star's slot, not by the order of lighting: the single star of the zen level sits
// in slot 1 and so plays the second sound.
constexpr cStarSound kStarSounds[3] = {
    {"sfx/star_wina", 0.85f}, {"sfx/star_winb", 0.90f}, {"sfx/star_winc", 0.95f}};

// Without a sound manager the effect is skipped silently, so callers need no check of their own.
void PlayEffect(const char* name, float volume)
{
    if (cSoundManager* sound = cSoundManager::GetInstance())
        sound->PlaySound(name, volume, 0.0f, 1.0f, false);
}

// The decimal number at position at of name up to its first non-digit, 0 when there is none or the
// name is shorter.
int32_t NumberAt(const cString& name, int32_t at, int32_t digits)
{
    // For "level_3_15", one digit at 6 gives 3 and two digits at 8 give 15. A letter at the
    // position ends the loop at once and leaves 0.
    int32_t value = 0;
    for (int32_t i = at; i < at + digits && i < name.Length(); ++i)
    {
        const char c = name.CStr()[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool EndsWith15(const cString& name)
{
    // The length test comes first because n - 2 would index before the text of a shorter name.
    const int32_t n = name.Length();
    return n >= 2 && name.CStr()[n - 2] == '1' && name.CStr()[n - 1] == '5';
}
} // namespace

// Call it once per finished level: on the zen level each call pays another coin while ZenCoinsLeft
// lasts and raises ZenCounter. On other levels the payment is the number of stars above the stored
// level state.
void cMenuInterface::ShowLevelResult()
{
    BuildWidgets();
    const cString level = mHost->GetLevelName();
    const bool zen = level.IsEqualText(kZenLevel);
    // 1.
    int32_t done = 0;
    // Each comparison adds 0 or 1, so done stays within 0 to 3.
    for (int32_t i = 0; i < 3; ++i)
        done += mHost->GetTaskState(i) == kTaskDone;
    mStarAnimationCount = 0;
    // 2.
    if (zen)
    {
        // The zen level has one star, shown in the middle slot whatever its tasks say.
        mDialog.darkStars[1]->FadeColour(kDarkStarShown, 0.7f);
        mStarAnimationCount = 1;
    }
    else
    {
        for (int32_t i = 0; i < 3; ++i)
            mDialog.darkStars[i]->FadeColour(kDarkStarShown, 0.5f + 0.2f * float(i));
        mStarAnimationCount = done;
    }
    // Any value but zero starts the animation; StepResultStars takes exactly zero as stopped.
    mStarAnimationClock = 0.01f;
    // 3.
    if (zen)
    {
        const float left = mHost->GetProfileNumber("ZenCoinsLeft");
        if (left <= 0.0f)
            mDialog.message->SetText(GetText("ZEN_NOMOBILECOIN"));
        else
        {
            mHost->SetProfileNumber("StarCoins", mHost->GetProfileNumber("StarCoins") + 1.0f);
            mHost->SetProfileNumber("ZenCoinsLeft", left - 1.0f);
            // With one coin left, that coin is still paid and remaining becomes 0, so the text
            // reports the find and the end of the supply together.
            const float remaining = left - 1.0f;
            const cString found = GetText("RESULT_ZENFM") + "\n";
            if (remaining <= 0.0f)
                mDialog.message->SetText(found + GetText("ZEN_NOMOBILECOIN"));
            else
                mDialog.message->SetText(
                    found + GetFormattedText("ZEN_MOBILECOIN", cString::FromInt(int32_t(remaining))));
        }
        // The counter rises even when no coin was left to pay.
        mHost->SetProfileNumber("ZenCounter", mHost->GetProfileNumber("ZenCounter") + 1.0f);
        MoveTo(mShared.coinIcon, places::kCoinIconShown, 1.5f);
        MoveTo(mShared.coinCounter, places::kCoinCounterShown, 1.5f);
        mShared.coinCounter->SetText(StarCoinText());
        // The zen branch returns before the save at the end of the method, so it needs its own.
        mHost->SaveProfile();
        return;
    }
    // 4. The star coins picked up in play were paid at the pickup; only the new stars pay here.
    const int32_t gained = done - mHost->GetLevelState(level);
    // A single space stands for an empty message. Any other text was put there before this call
    // and is kept, while the coins are still paid.
    const bool blankMessage = mDialog.message->GetText() == " ";
    if (gained > 0)
    {
        const cString amount = cString::FromInt(gained) + " #Ca#ca { #C0#c0 ";
        const cString message = GetFormattedText(done < 3 ? "BEST_SCORE_MORE" : "BEST_SCORE", amount);
        if (blankMessage)
            mDialog.message->SetText(message);
        mHost->SetProfileNumber("StarCoins", mHost->GetProfileNumber("StarCoins") + float(gained));
        PutAt(mShared.coinIcon, places::kCoinIconShown);
        PutAt(mShared.coinCounter, places::kCoinCounterShown);
        mShared.coinCounter->SetText(StarCoinText());
    }
    else if (blankMessage)
        mDialog.message->SetText(GetText("RESULT_STAR" + cString::FromInt(done)));
    // The state is raised only after gained was taken from the old one: with 3 stars now and 1
    // stored, 2 coins are paid. Raised first, the difference would be gone.
    mHost->RaiseLevelState(level, done);
    mHost->SaveProfile();
}

// The tracked number joins episode and level: "level_3_15" gives 100 * 3 + 15 = 315, while
// "level_d_01" gives 1 because its letter counts as 0. It reads mNextLevelName, which
// OnResultsClick may overwrite later.
void cMenuInterface::SetupResultsDialog()
{
    // 1.
    TrackEvent("winlevel", 100 * NumberAt(mNextLevelName, 6, 1) + NumberAt(mNextLevelName, 8, 2));
    // 2.
    mMain.starTotal->FadeColours(0x00FFFFFF, 0x00808080, 0.5f);
    // 3.
    PutAt(mShared.storePlate, kStorePlateOffRight);
    // The plate was first put off to the right, so the slide has the same start wherever the plate
    // stood before.
    MoveTo(mShared.storePlate, kStorePlateResults, 1.0f);
}

// Star i owns the clock from i to i + 1. With two stars, the first runs from 0 to 1 and the second
// from 1 to 2, the pause lasts until 2.5, and then the closing burst ends the animation. With no
// stars only the pause and the burst remain.
void cMenuInterface::StepResultStars(float dt)
{
    // The stars light on the result panel only: a page or dialog opened over it (the store, the
    // treasure room) shows none of them, and the room's way back lets them go on.
    if (mStarAnimationClock == 0.0f || !mBuilt || mPage != kPageDialog || mDialogKind != kDialogResults)
        return;
    const float w = Width();
    const float step = kStarPace * dt;
    // 1.
    mStarAnimationClock += step;
    const float clock = mStarAnimationClock;
    const float count = float(mStarAnimationCount);
    // 2.
    if (clock > count + kFinalPause)
    {
        PlayEffect("sfx/results", 0.4f);
        mStarAnimationCount = 0;
        // Zero turns the later calls away at the top, so the burst comes once per start.
        mStarAnimationClock = 0.0f;
        const ciImagePanel* middle = mDialog.litStars[1];
        mHost->LaunchStarBurst(middle->GetX() + 64.0f, middle->GetY() + 192.0f, 384.0f);
        return;
    }
    // 3. Each star shrinks from 512 wide onto its slot and fades in; 5. then a pause.
    if (clock >= count)
        return;
    // The whole part of the clock picks the star and the fraction f is its progress: 1.25 is the
    // second star, a quarter done.
    int32_t i = int32_t(std::floor(clock));
    const float f = clock - float(i);
    if (mHost->GetLevelName().IsEqualText(kZenLevel))
        i += 1;
    if (i < 0 || i > 2)
        return;
    // Falls from 1 to 0, fast at first: at f = 0.5 it is 0.25, which makes the star 384 * 0.25 +
    // 128 = 224 wide.
    const float s = (1.0f - f) * (1.0f - f);
    ciImagePanel* star = mDialog.litStars[i];
    star->SetSize(384.0f * s + 128.0f, 0.0f);
    // Half of the extra width, 192 * s, is taken off x, so the star shrinks around a fixed centre.
    // Slot 1 is centred on the screen, with the others 128 to either side.
    star->SetLocation(w / 2.0f - 192.0f + 128.0f * float(i) - 192.0f * s, 300.0f - 192.0f * s);
    star->FadeColour(LerpColor(0xFFFFFFFF, 0x00FFFFFF, f), 0.1f);
    // 4.
    if (f > kStarSoundAt && f - step <= kStarSoundAt)
    {
        // Reached in the frame that carries f past 0.9: with a step of 0.025, f = 0.92 came from
        // 0.895 and plays, while the next frame comes from 0.92 and does not.
        PlayEffect(kStarSounds[i].name, kStarSounds[i].volume);
        mHost->LaunchStarBurst(star->GetX() + 64.0f, star->GetY() + 64.0f, 256.0f);
    }
}

// OnPlayDialogEvent calls this only once mResultsArmed is set. Button 0 goes on, button 1 enters
// the transition with mNextLevelName as it stands, and button 2 leads to the episodes.
void cMenuInterface::OnResultsClick(cInterfaceObject* sender)
{
    if (sender == mShared.storeButton)
    {
        mStoreReturnPage = kPageEpisodes;
        mHost->SetLevelPaused(true);
        SetPage(kPageStore, kPageInGame);
    }
    else if (sender == mDialog.buttons[0])
    {
        const cString next = mHost->GetLevelText("NextLevel");
        const cString level = mHost->GetLevelName();
        // A level name ending in 15 closes its episode even if NextLevel names another level:
        // "level_2_15" leads to the episode page. Episodes 3 and 4 go on to a further level
        // instead, and the zen level goes back to the level page.
        if (next.IsEqualText("level_m_01") || next.IsEqualText("level_map") || EndsWith15(level))
        {
            if (level.IsEqualText("level_3_15"))
            {
                mNextLevelName = "level_3_16c";
                SetPage(kPageTransition, kPageInGame);
            }
            // The story ends with episode 4: its last level leads to the final cut-scene.
            else if (level.IsEqualText("level_4_15"))
            {
                mNextLevelName = "level_5_16c";
                SetPage(kPageTransition, kPageInGame);
            }
            else if (level.IsEqualText(kZenLevel))
                SetPage(kPageLevels, kPageInGame);
            else
                SetPage(kPageEpisodes, kPageInGame);
        }
        else
        {
            mNextLevelName = next;
            SetPage(kPageTransition, kPageInGame);
        }
    }
    else if (sender == mDialog.buttons[1])
        SetPage(kPageTransition, kPageInGame);
    else if (sender == mDialog.buttons[2])
        SetPage(kPageEpisodes, kPageInGame);
}
