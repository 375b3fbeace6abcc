// TextHolderTest.cpp -- floating texts: each mode's appear, hold and vanish, drift, restarts, lifetime
#include "EntityTestSupport.h"

#include "entities/EntityPlay.h"
#include "entities/ceTextHolder.h"
#include "graphics/ColorFunctions.h"
#include "gui/cText.h"
#include "screens/cGameInterface.h"

namespace
{

constexpr cColor kTop = 0xFF204060;
constexpr cColor kBottom = 0x80FFFFFF;
constexpr float kSize = 40.0f;

class TextHolderTest : public entitytest::EntityTest
{
  protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        hud = new cGameInterface();
        // Counted before any text is shown. Later checks compare with this number, so they do not
        // depend on how many widgets the HUD brings along.
        widgets = hud->GetChildCount();
        SetPlayScreens(nullptr, hud);
    }
    void TearDown() override
    {
        // The holder goes while its HUD still exists. It is null in tests that delete it
        // themselves or use a local one.
        delete holder;
        delete hud;
        SetPlayScreens(nullptr, nullptr);
        EntityTest::TearDown();
    }
    // A holder as the level makes one: spawned and initialised.
    ceTextHolder* Make()
    {
        ceTextHolder* made = static_cast<ceTextHolder*>(prototype.Spawn("Text"));
        made->Init();
        return made;
    }
    // The three times are in seconds and in the order they are played. Text, size and place are
    // fixed, so the expected looks all start from glyph 40 at (100, 200).
    void Show(ceTextHolder* h, int32_t mode, float appear, float hold, float vanish, bool vanishAfterHold)
    {
        h->Show(mode, appear, hold, vanish, vanishAfterHold, cVector3(100.0f, 200.0f, 0.0f), "Combo x3",
                kSize, kTop, kBottom);
    }
    bool OnHud(const cText* text) const
    {
        for (int32_t i = 0; i < hud->GetChildCount(); ++i)
            if (hud->GetChild(i) == text)
                return true;
        return false;
    }

    ceTextHolder prototype;
    cGameInterface* hud = nullptr;
    // The HUD's own widgets.
    int32_t widgets = 0;
    ceTextHolder* holder = nullptr;
};

// What one step shows.
struct Look
{
    float glyph;
    cColor top;
    float x;
    float offsetY;
};

void ExpectLook(const ceTextHolder* holder, const Look& look, const std::string& where)
{
    const cText* text = holder->GetText();
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_NE(text, nullptr) << where;
    EXPECT_FLOAT_EQ(text->GetGlyphWidth(), look.glyph) << where;
    EXPECT_FLOAT_EQ(text->GetGlyphHeight(), look.glyph) << where;
    EXPECT_EQ(text->GetTopColour(), look.top) << where;
    EXPECT_FLOAT_EQ(text->GetX(), look.x) << where;
    EXPECT_FLOAT_EQ(text->GetY(), 200.0f) << where;
    EXPECT_FLOAT_EQ(text->GetOffset().y, look.offsetY) << where;
}

} // namespace

// One second each for appear, hold and vanish, seen a quarter into appear, in hold and a quarter into
// vanish.
TEST_F(TextHolderTest, EachModeAppearsHoldsAndVanishes)
{
    // The alphas are cut, not rounded: 0.25 * 255 = 63.75 gives 63, and 0.75 * 255 = 191.25 gives
    // 191.
    const cColor in = ScaleColorAlpha(kTop, 63);   // p = 0.25
    const cColor out = ScaleColorAlpha(kTop, 191); // r = 0.75
    struct Case
    {
        int32_t mode;
        Look appear, hold, vanish;
    };
    // In mode 3 the glyph is 40 * (2 - 0.25) = 70 while appearing, and the offset (40 - 70) / 2 =
    // -15 keeps it centred; mode 6 has 40 * 0.25 = 10 and likewise (40 - 10) / 2 = 15. The slides
    // of modes 4 and 5 are 576 = 1024 * 0.75 squared on the way in and 64 = 1024 * 0.25 squared on
    // the way out, so they are fastest far from the resting place. Modes 1 and 2 look alike at
    // these moments.
    const Case cases[] = {
        {0, {40, kTop, 100, 0}, {40, kTop, 100, 0}, {40, kTop, 100, 0}},
        {1, {40, in, 100, 0}, {40, kTop, 100, 0}, {40, out, 100, 0}},
        {2, {40, in, 100, 0}, {40, kTop, 100, 0}, {40, out, 100, 0}},
        // Shrinks from double size; grows to 1.25 and drifts down.
        {3, {70, in, 100, -15}, {40, kTop, 100, 0}, {50, out, 100, 5}},
        // In from the left, out to the right; and mirrored.
        {4, {40, in, -476, 0}, {40, kTop, 100, 0}, {40, out, 164, 0}},
        {5, {40, in, 676, 0}, {40, kTop, 100, 0}, {40, out, 36, 0}},
        // Grows from nothing, only fades out.
        {6, {10, in, 100, 15}, {40, kTop, 100, 0}, {40, out, 100, 0}},
    };
    for (const Case& c : cases)
    {
        // The previous holder goes first, so the HUD is back at its own widgets when the next mode
        // starts.
        delete holder;
        holder = Make();
        Show(holder, c.mode, 1.0f, 1.0f, 1.0f, true);
        const std::string mode = "mode " + std::to_string(c.mode);
        holder->Update(0.25f, 0.25f);
        ExpectLook(holder, c.appear, mode + " appear");
        EXPECT_EQ(holder->GetPhase(), ceTextHolder::kAppear);
        // Four quarter steps are one second, so each look is taken 0.25 s into its phase: at 0.25,
        // 1.25 and 2.25 s. Quarters are exact in binary and add no rounding error.
        for (int i = 0; i < 4; ++i)
            holder->Update(0.25f, 0.25f);
        ExpectLook(holder, c.hold, mode + " hold");
        EXPECT_EQ(holder->GetPhase(), ceTextHolder::kHold);
        for (int i = 0; i < 4; ++i)
            holder->Update(0.25f, 0.25f);
        ExpectLook(holder, c.vanish, mode + " vanish");
        EXPECT_EQ(holder->GetPhase(), ceTextHolder::kVanish);
        const cText* text = holder->GetText();
        EXPECT_TRUE(OnHud(text)) << mode;
        // These reach 3.0 s, the end of vanish. In that update the text leaves the HUD, the holder
        // dies and the phase returns to idle.
        for (int i = 0; i < 3; ++i)
            holder->Update(0.25f, 0.25f);
        EXPECT_EQ(holder->GetText(), nullptr) << mode;
        EXPECT_EQ(hud->GetChildCount(), widgets) << mode;
        EXPECT_TRUE(holder->IsDead()) << mode;
        EXPECT_EQ(holder->GetPhase(), ceTextHolder::kIdle) << mode;
    }
}

TEST_F(TextHolderTest, AnUnknownModeShowsNothingButEnds)
{
    holder = Make();
    Show(holder, 7, 0.5f, 0.5f, 0.5f, true);
    // Five steps make 1.25 s of the 1.5 s total. The text exists with a glyph width of 0, and the
    // sixth step ends it like a known mode.
    for (int i = 0; i < 5; ++i)
        holder->Update(0.25f, 0.25f);
    ASSERT_NE(holder->GetText(), nullptr);
    EXPECT_FLOAT_EQ(holder->GetText()->GetGlyphWidth(), 0.0f);
    holder->Update(0.25f, 0.25f);
    EXPECT_TRUE(holder->IsDead());
}

TEST_F(TextHolderTest, WithoutVanishTheTextHoldsForEver)
{
    holder = Make();
    Show(holder, 1, 0.5f, 1.0f, 0.5f, false);
    for (int i = 0; i < 40; ++i)
        holder->Update(0.25f, 0.25f);
    EXPECT_EQ(holder->GetPhase(), ceTextHolder::kHold);
    // About 9.5 s of holding have passed, yet the phase time is below the hold time of 1 s, so it
    // starts again instead of growing without end.
    EXPECT_LT(holder->GetPhaseTime(), 1.0f);
    EXPECT_FALSE(holder->IsDead());
    EXPECT_EQ(holder->GetText()->GetTopColour(), kTop);
}

TEST_F(TextHolderTest, NoAppearTimeShowsTheHoldAtOnce)
{
    holder = Make();
    // Mode 6 would start from nothing, so a full glyph of 40 after the first update shows that the
    // appear phase was skipped.
    Show(holder, 6, 0.0f, 1.0f, 1.0f, true);
    holder->Update(0.1f, 0.1f);
    ExpectLook(holder, {40, kTop, 100, 0}, "first update");
    EXPECT_EQ(holder->GetPhase(), ceTextHolder::kHold);
}

TEST_F(TextHolderTest, ASecondShowRestartsAndReattaches)
{
    holder = Make();
    Show(holder, 1, 1.0f, 1.0f, 1.0f, true);
    // Six steps make 1.5 s, so the second Show interrupts the first in the middle of its hold.
    for (int i = 0; i < 6; ++i)
        holder->Update(0.25f, 0.25f);
    holder->SetVelocity(cVector3(8.0f, 0.0f, 0.0f));
    Show(holder, 4, 1.0f, 1.0f, 1.0f, true);
    EXPECT_EQ(holder->GetPhase(), ceTextHolder::kAppear);
    EXPECT_FLOAT_EQ(holder->GetPhaseTime(), 0.0f);
    // Show clears the velocity, so a drift has to be set after it.
    EXPECT_FLOAT_EQ(holder->GetVelocity().x, 0.0f);
    // One text more than the HUD's own widgets: the restart does not leave a second one behind.
    EXPECT_EQ(hud->GetChildCount(), widgets + 1);
    EXPECT_EQ(holder->GetText()->GetText(), "Combo x3");
}

TEST_F(TextHolderTest, VelocityMovesTheTextInEveryPhase)
{
    holder = Make();
    Show(holder, 4, 1.0f, 1.0f, 1.0f, true);
    holder->SetVelocity(cVector3(8.0f, -4.0f, 0.0f));
    holder->Update(0.25f, 0.25f);
    // The slide is added to the moving position.
    EXPECT_FLOAT_EQ(holder->GetText()->GetX(), 102.0f - 576.0f);
    // A quarter second at -4 per second moves y from 200 to 199, and at 8 per second x from 100 to
    // 102 before the slide.
    EXPECT_FLOAT_EQ(holder->GetText()->GetY(), 199.0f);
    for (int i = 0; i < 4; ++i)
        holder->Update(0.25f, 0.25f);
    // After 1.25 s the drift is 8 * 1.25 = 10, and in the hold phase no slide is added.
    EXPECT_FLOAT_EQ(holder->GetText()->GetX(), 110.0f);
    // A paused frame moves nothing.
    holder->Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(holder->GetText()->GetX(), 110.0f);
}

TEST_F(TextHolderTest, AKilledHolderKeepsItsTextUntilDeleted)
{
    holder = Make();
    Show(holder, 1, 1.0f, 1.0f, 1.0f, true);
    holder->Update(0.25f, 0.25f);
    holder->Kill();
    // Five seconds are more than the three the text would last, so a killed holder no longer runs
    // through its phases.
    for (int i = 0; i < 20; ++i)
        holder->Update(0.25f, 0.25f);
    EXPECT_TRUE(OnHud(holder->GetText()));
    EXPECT_TRUE(holder->IsRemoved());
    delete holder;
    // Cleared so that TearDown does not delete the holder a second time.
    holder = nullptr;
    EXPECT_EQ(hud->GetChildCount(), widgets);
}

TEST_F(TextHolderTest, WithoutAHudTheTextIsNeverShown)
{
    // The fixture's HUD still exists but is no longer registered, so Show finds none to attach to.
    SetPlayScreens(nullptr, nullptr);
    holder = Make();
    Show(holder, 0, 0.25f, 0.25f, 0.25f, true);
    holder->Update(0.25f, 0.25f);
    EXPECT_EQ(holder->GetText()->GetParent(), nullptr);
    holder->Update(0.25f, 0.25f);
    holder->Update(0.25f, 0.25f);
    // The phases run to their end at 0.75 s even though nothing was on screen.
    EXPECT_TRUE(holder->IsDead());
}

// The holder and the HUD go in either order, with the text shown, between two shows, or removed.
TEST_F(TextHolderTest, TheTextIsFreedOnceWhicheverGoesFirst)
{
    enum Moment
    {
        Shown,
        Detached,
        Vanished
    };
    for (Moment moment : {Shown, Detached, Vanished})
    {
        for (bool hudFirst : {false, true})
        {
            cGameInterface* screen = new cGameInterface();
            SetPlayScreens(nullptr, screen);
            ceTextHolder* h = Make();
            Show(h, 0, 0.25f, 0.25f, 0.25f, true);
            // Once removed, the text is out of the HUD's reach, so deleting the screen cannot free
            // it and that is left to the holder.
            if (moment == Detached)
                screen->RemoveChild(h->GetText());
            // The moment is part of the loop condition, so the other two cases skip it. Three
            // steps of 0.25 s use up the whole show.
            for (int i = 0; moment == Vanished && i < 3; ++i)
                h->Update(0.25f, 0.25f);
            if (hudFirst)
            {
                delete screen;
                if (moment == Shown)
                {
                    // The screen freed the text as its child, and the holder's pointer was
                    // cleared; without that, deleting the holder would free it twice.
                    EXPECT_EQ(h->GetText(), nullptr);
                }
                delete h;
            }
            else
            {
                const int32_t shown = screen->GetChildCount();
                delete h;
                // The count falls by one if the text was still attached; in the other two cases it
                // had left the screen before.
                EXPECT_EQ(screen->GetChildCount(), shown - (moment == Shown ? 1 : 0));
                delete screen;
            }
        }
    }
    // The last local screen is deleted, so the fixture's HUD is registered again.
    SetPlayScreens(nullptr, hud);
}
