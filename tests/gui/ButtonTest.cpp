// ButtonTest.cpp -- button behaviours, their sounds, the image look's colours and the caption layout
#include "GuiTestSupport.h"

#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cPanel.h"
#include "gui/cText.h"
#include "platform/virtualaudio/VirtualAudioDevice.h"
#include "sound/cSoundManager.h"

#include <functional>

namespace
{
using guitest::GuiTest;

// Buttons on the layer, with a sound manager on the virtual output playing the pak's sounds.
class Buttons : public GuiTest
{
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The sound manager is made after the GUI fixture is up and dropped before it goes down,
        // so it lives only within the fixture's own lifetime.
        mSound = std::make_unique<cSoundManager>(std::make_unique<platform::VirtualAudioDevice>());
    }
    void TearDown() override
    {
        mSound.reset();
        GuiTest::TearDown();
    }

    // The volumes of the effects started since the last call (0.35 the click, 0.45 the hover,
    // 0.75 the refusal); the channels are stopped again.
    std::vector<float> Played()
    {
        // The volumes come in channel order, not in the order the sounds began. Channel 0 is
        // passed over. Stopping each channel found is what makes the next call report only new
        // sounds.
        std::vector<float> volumes;
        for (int32_t i = 1; i < cSoundManager::kChannelCount; ++i)
            if (cSoundChannel* channel = mSound->GetChannel(i); channel->IsPlaying())
            {
                volumes.push_back(channel->GetTargetVolume());
                channel->Stop();
            }
        return volumes;
    }

    // The name also becomes the caption. The button is attached before it is styled, and radio
    // buttons made with the same parent form one group.
    cButton* MakeButton(const char* name, int32_t behaviour, cInterfaceObject* parent)
    {
        auto* button = new cButton();
        button->AttachAs(parent, name);
        cButtonStyle style;
        style.caption = name;
        style.behaviour = behaviour;
        style.look = cButton::ImageLook;
        button->ApplyStyle(style);
        return button;
    }

    std::unique_ptr<cSoundManager> mSound;
};

TEST_F(Buttons, RadioButtonsSelectOnThePress)
{
    cInterfaceObject group;
    cButton* first = MakeButton("First", cButton::Radio, &group);
    cButton* second = MakeButton("Second", cButton::Radio, &group);
    cButton* third = MakeButton("Third", cButton::Radio, &group);
    first->Check();
    // The selection moves on the press itself, without waiting for the release or the click, and
    // unchecks the sibling that was checked.
    second->OnMouseDown(0);
    EXPECT_FALSE(first->IsChecked());
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(third->IsChecked());
    EXPECT_EQ(Played(), std::vector<float>{0.35f});
    // The first press is finished with its release and click, so that the next one counts as new.
    // Neither of them may undo the selection.
    second->OnMouseUp(0);
    second->OnClick(0);
    second->OnMouseDown(0);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_TRUE(Played().empty()) << "a press on a checked radio button is silent";
}

TEST_F(Buttons, ToggleButtonsFlipOnEveryClickAndAlwaysClick)
{
    cInterfaceObject group;
    cButton* toggle = MakeButton("Toggle", cButton::Toggle, &group);
    for (bool expected : {true, false, true})
    {
        toggle->OnMouseDown(0);
        // The sound belongs to the press and the state to the click, so the sound is asked for
        // before the click is sent.
        EXPECT_EQ(Played(), std::vector<float>{0.35f});
        toggle->OnMouseUp(0);
        toggle->OnClick(0);
        EXPECT_EQ(toggle->IsChecked(), expected);
    }
    toggle->OnMouseDown(0);
    // While the button is held Uncheck is ignored; the same call works once it has been released.
    toggle->Uncheck();
    EXPECT_TRUE(toggle->IsChecked()) << "a held button stays checked";
    toggle->OnMouseUp(0);
    toggle->Uncheck();
    EXPECT_FALSE(toggle->IsChecked());
    // The press above left its click sound behind, which would otherwise be counted with the
    // hover.
    Played();
    toggle->OnMouseEnter();
    EXPECT_EQ(Played(), std::vector<float>{0.45f});
}

TEST_F(Buttons, APressOnADisabledButtonOnlyPlaysTheRefusal)
{
    auto* button = new cButton();
    button->SetName("Off");
    // This press takes the way through the GUI instead of calling the button's handlers, so the
    // button needs a place among the sorted widgets and a frame that finds it under the mouse at
    // (150, 150).
    gui->AddWidget(button);
    gui->SortWidgets();
    button->SetRect(100, 100, 200, 80);
    button->SetEventHandler(&events);
    button->SetEnabled(false);
    gui->SetMousePixel(150, 150);
    Frame();
    // Sounds and events from finding the mouse over the button are dropped, leaving only what the
    // press causes.
    Played();
    events.lines.clear();
    gui->OnMouseDown(0);
    gui->OnMouseUp(0);
    Frame();
    EXPECT_EQ(Played(), std::vector<float>{0.75f});
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(Buttons, TheImageLookTintsByStateAndScheme)
{
    cInterfaceObject group;
    cButton* b = MakeButton("B", cButton::Push, &group);
    b->SetColourScheme(4);
    struct
    {
        const char* state;
        std::function<void()> enter;
        cColor expected;
    } const cases[] = {
        {"idle", [] {}, 0xFFE0E0E0},
        {"hover", [b] { b->OnMouseEnter(); }, 0xFFF0F0F0},
        {"pressed", [b] { b->OnMouseDown(0); }, 0xFFFFFFFF},
        {"disabled", [b] { b->SetEnabled(false); }, 0x80000000},
    };
    // The cases run on one button and build on each other: it is still under the mouse when
    // pressed, and still pressed when disabled. The order therefore also shows which state wins,
    // with disabled above all.
    for (const auto& c : cases)
    {
        c.enter();
        // A change of state reaches the sprite's colour only through Rebuild.
        b->Rebuild();
        EXPECT_EQ(b->GetSprite()->GetColor(), c.expected) << c.state;
    }
    b->SetOverrideColour(0xC0604080);
    b->Rebuild();
    EXPECT_EQ(b->GetSprite()->GetColor(), 0xC0604080u) << "the override wins over every state";

    b->FadeOverrideColour(0xFF000000, 1.0f, true);
    // Half of the one-second fade is done, so an override still holds. The second half ends it and
    // sets it to 0, which stands for no override; the button is still disabled and shows that
    // colour again.
    b->Update(0.5f, 0.5f);
    EXPECT_NE(b->GetOverrideColour(), 0u);
    b->Update(0.5f, 0.5f);
    EXPECT_EQ(b->GetOverrideColour(), 0u) << "clear-when-done gives the scheme colours back";
    b->Rebuild();
    EXPECT_EQ(b->GetSprite()->GetColor(), 0x80000000u);
}

TEST_F(Buttons, LooksPlaceTheirParts)
{
    cInterfaceObject group;
    cButton* b = MakeButton("Caption", cButton::Push, &group);
    b->SetRect(0, 0, 300, 64);
    b->SetTextOffset(cVector3(4, -10, 0));
    cButtonStyle style;
    style.caption = "Play";
    style.fontName = "menufont_01";
    style.textSize = 32;
    style.look = cButton::ImageLook;
    style.baseColour = 0xFFFFFFFF;
    style.textColour = 0xFF808080;
    b->ApplyStyle(style);
    b->Rebuild();
    EXPECT_TRUE(b->GetPanel()->IsFrozen());
    // The offset moves the caption from the middle of the height: 32 - 16 - 10 = 6. It counts in
    // the image look only; the other two looks place the caption without it.
    EXPECT_EQ(b->GetText()->GetY(), 64 / 2 - 32 / 2 - 10);
    EXPECT_EQ(b->GetText()->GetX(), 4);
    EXPECT_GT(b->GetText()->GetTextWidth(), 0) << "the caption is laid out in its font";
    EXPECT_EQ(b->GetSprite()->GetWidth(), 300);
    // 149 is half the width of 300, less 1.
    EXPECT_EQ(b->GetSprite()->GetPosition().x, 149);

    style.look = cButton::CheckBoxLook;
    style.behaviour = cButton::Toggle;
    b->ApplyStyle(style);
    b->Check();
    b->Rebuild();
    EXPECT_FALSE(b->GetSprite()->IsVisible()) << "the picture belongs to the image look";
    // The box is a square as high as the button. Its mark sits 3 in from each side, 64 - 2 * 3 =
    // 58 wide, and the caption starts 6 past the box, at 70.
    EXPECT_EQ(b->GetPanel()->GetWidth(), 64);
    EXPECT_FALSE(b->GetCheckPanel()->IsFrozen());
    EXPECT_EQ(b->GetCheckPanel()->GetX(), 3);
    EXPECT_EQ(b->GetCheckPanel()->GetWidth(), 58);
    EXPECT_EQ(b->GetText()->GetX(), 70);
    EXPECT_EQ(b->GetText()->GetY(), (64 - 32) / 2) << "the caption's line in the middle of the height";
    EXPECT_FALSE(b->GetText()->IsIgnoreMouse());
    b->Uncheck();
    b->Rebuild();
    // An unchecked box keeps its mark panel but freezes it, so the panel can be asked for in
    // either state.
    EXPECT_TRUE(b->GetCheckPanel()->IsFrozen());

    // The same button changes its look again, so whatever the check box look had set, such as the
    // panel width of 64, has to be set anew.
    style.look = cButton::PanelLook;
    b->ApplyStyle(style);
    b->OnMouseEnter();
    b->Rebuild();
    EXPECT_EQ(b->GetPanel()->GetBorderShading(), 1);
    b->OnMouseDown(0);
    b->Rebuild();
    EXPECT_EQ(b->GetPanel()->GetBorderShading(), 3) << "pressed: sunken";
    EXPECT_EQ(b->GetPanel()->GetWidth(), 300);
    EXPECT_EQ(b->GetText()->GetX(), 0) << "centred across the whole button";
    EXPECT_EQ(b->GetText()->GetY(), (64 - 32) / 2);
}
} // namespace
